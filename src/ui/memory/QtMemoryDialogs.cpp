/*
 * Answers the memory commands' questions with modal dialogs and runs their file work, in place or
 * on a worker thread. The question and message calls block until the user has answered. For large
 * work the GUI thread keeps an event loop turning and polls shared atomics, through which the
 * worker passes its progress and the GUI its cancel request. Only the GUI thread touches the
 * progress window.
 */
#include "ui/memory/QtMemoryDialogs.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "ui/widgets/FileDialogs.h"

QString QtMemoryDialogs::GetOpenFileName(const QString& defaultSuffix, const QString& filter) {
    return widgets::AskFilePath(m_parent, widgets::FileDialogPurpose::Open, defaultSuffix, filter);
}

QString QtMemoryDialogs::GetImportFileName(const QString& title, const QString& defaultSuffix,
                                           const QString& filter) {
    return widgets::AskFilePath(m_parent, widgets::FileDialogPurpose::Open, defaultSuffix, filter,
                                title);
}

QString QtMemoryDialogs::GetSaveFileName(const QString& defaultSuffix, const QString& filter) {
    return widgets::AskFilePath(m_parent, widgets::FileDialogPurpose::Save, defaultSuffix, filter);
}

IMemoryDialogs::Answer QtMemoryDialogs::AskYesNoCancel(const QString& text) {
    QMessageBox box(QMessageBox::Question, QString(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Closing the box or pressing Escape counts as Cancel too.
        default:
            return Answer::Cancel;
    }
}

bool QtMemoryDialogs::ConfirmDelete(const QString& text) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, m_parent);
    QPushButton* remove = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // A stray Enter keeps what was asked about.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Compares the clicked button, because exec() gives no standard button value for a custom one.
    // Escape yields cancel, hence false.
    return box.clickedButton() == remove;
}

void QtMemoryDialogs::ShowMessage(const QString& title, const QString& text, Icon icon) {
    const QMessageBox::Icon i = icon == Icon::Information ? QMessageBox::Information
                                : icon == Icon::Warning   ? QMessageBox::Warning
                                                          : QMessageBox::Critical;
    QMessageBox box(i, title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

namespace {

struct SharedProgress : IMemoryDialogs::Progress {
    // Atomic because the worker writes done and total while the GUI thread reads them; cancelled
    // goes the other way. Setting it stops nothing by itself: the work has to ask Cancelled().
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> cancelled{false};
    void Report(qint64 d, qint64 t) override {
        done = d;
        total = t;
    }
    bool Cancelled() const override { return cancelled; }
};

}  // namespace

void QtMemoryDialogs::RunWithProgress(const QString& text, qint64 size,
                                      const std::function<void(Progress&)>& work) {
    SharedProgress progress;
    // Small work runs on the calling thread with no window, so its progress is never drawn and
    // cancelled stays false.
    if (size < kBackgroundBytes) {
        work(progress);
        return;
    }
    QProgressDialog dialog(text, QStringLiteral("Cancel"), 0, 1000, m_parent);
    dialog.setWindowTitle(QStringLiteral("Corvane Radio Control Panel"));
    dialog.setWindowModality(Qt::WindowModal);
    // Without these two, reaching the maximum would reset and hide the window while the worker may
    // still be busy.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);

    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker([&] {
        work(progress);
        finished = true;
    });
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (dialog.wasCanceled())
            progress.cancelled = true;
        const qint64 total = progress.total;
        // A total of 0 means nothing to divide by yet. Otherwise the bar shows thousandths: 512 of
        // 2048 gives 250, and a done beyond total is capped at 1000.
        if (total > 0)
            dialog.setValue(static_cast<int>(std::min<qint64>(1000, progress.done * 1000 / total)));
        if (finished)
            loop.quit();
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop,
                     [&] { progress.cancelled = true; });
    poll.start();
    // If the worker finishes just after this test, the next poll tick still ends the loop.
    if (!finished)
        loop.exec();
    // The worker uses progress and finished by reference, so it must end before they go out of
    // scope; a cancelled run is waited for as well.
    worker.join();
}
