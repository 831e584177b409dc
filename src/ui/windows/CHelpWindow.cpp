/*
 * Shows bundled HTML help pages in a separate window with Contents, Back and Forward buttons and
 * keyboard shortcuts for closing. ShowContents and ShowTopic each work out a resource URL and hand
 * it to Show, which loads it into the browser and brings the window to the front. Back and Forward
 * go straight to the browser, which keeps the page history and reports when each button has
 * somewhere to go.
 */
#include "ui/windows/CHelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays at global scope.
static void InitHelpResources() {
    // The pages live in the library's resources; a static library needs them pulled in.
    Q_INIT_RESOURCE(help);
}

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    InitHelpResources();
    setWindowTitle(QStringLiteral("Varnel Control Panel Help"));
    resize(720, 560);
    m_Browser = new QTextBrowser(this);
    m_Browser->setOpenExternalLinks(true);
    m_Browser->setSearchPaths({QStringLiteral(":/help")});
    m_Browser->setAccessibleName(QStringLiteral("Help text"));
    // Escape and Ctrl+W close the help, as they close other viewers.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    auto* forward = new QPushButton(QStringLiteral("Forward"), this);
    connect(contents, &QPushButton::clicked, this, &CHelpWindow::ShowContents);
    connect(back, &QPushButton::clicked, m_Browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_Browser, &QTextBrowser::forward);
    connect(m_Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_Browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // No page is loaded yet, so there is no history; the browser's signals connected above enable
    // the buttons later.
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_Browser);
}

QUrl CHelpWindow::ContentsUrl() {
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

// QFile does not understand qrc: URLs, so the same page is tested under its ":/" path. Topic 7
// gives qrc:/help/topic7.html if that page exists, otherwise the contents page.
QUrl CHelpWindow::TopicUrl(int topic) {
    const QUrl url(QStringLiteral("qrc:/help/topic%1.html").arg(topic));
    if (QFile::exists(QStringLiteral(":/help/topic%1.html").arg(topic))) {
        return url;
    }
    return ContentsUrl();
}

void CHelpWindow::ShowContents() {
    Show(ContentsUrl());
}

void CHelpWindow::ShowTopic(int topic) {
    Show(TopicUrl(topic));
}

void CHelpWindow::Show(const QUrl& url) {
    m_Browser->setSource(url);
    // show() alone does not lift a window that is already open behind others, hence the two calls
    // after it.
    show();
    raise();
    activateWindow();
}
