// The log window on a real store: find by words, sort, edit in place with checks,
// delete with the question and undo, export of what is found, import of the log's own
// CSV without doubles.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "services/logbook/LogExport.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/IMemoryDialogs.h"
#include "support/ModalDialogs.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"
#include "ui/memory/QtMemoryDialogs.h"

using namespace logbook;

namespace {

// Answers every dialog without opening one: a test sets answer, path and cancel beforehand and
// afterwards reads what was asked, shown or reported. The single answer serves both kinds of
// question, and it stays as set until the test changes it.
struct ScriptedDialogs : IMemoryDialogs {
    Answer answer = Answer::Yes;
    QString path;
    QString saveFilter;
    QStringList questions, messages;
    // The open and the save dialog return the same path, so a test that uses path sets it just
    // before the call that asks for it.
    QString GetOpenFileName(const QString&, const QString&) override { return path; }
    QString GetSaveFileName(const QString&, const QString& filter) override {
        saveFilter = filter;
        return path;
    }
    Answer AskYesNoCancel(const QString& text) override {
        questions << text;
        return answer;
    }
    // Records the text in both lists: questions counts whatever was asked, deleteQuestions only
    // what came through this method. That lets a test tell a delete question from a plain yes/no
    // one. Only Yes confirms; No and Cancel both refuse.
    bool ConfirmDelete(const QString& text) override {
        questions << text;
        deleteQuestions << text;
        return answer == Answer::Yes;
    }
    QStringList deleteQuestions;
    void ShowMessage(const QString&, const QString& text, Icon) override { messages << text; }
    // Long work as the screen runs it: reported progress seen, Cancel pressed on asking.
    bool cancel = false;
    // Minus one means that no progress was ever reported, which a report of 0 done would not show.
    qint64 lastDone = -1;
    QStringList progressTexts;
    // Runs the work to its end on the calling thread, so the result can be checked as soon as the
    // click that started it returns. The bar lives on this stack frame and must not be kept by the
    // work after it returns.
    void RunWithProgress(const QString& text, qint64,
                         const std::function<void(Progress&)>& work) override {
        progressTexts << text;
        struct Bar : Progress {
            ScriptedDialogs* d;
            void Report(qint64 done, qint64) override { d->lastDone = done; }
            bool Cancelled() const override { return d->cancel; }
        } bar;
        // The pointer has no initial value and both overrides go through it, so it is set before
        // the work starts.
        bar.d = this;
        work(bar);
    }
};

class LogWindowTest : public ::testing::Test {
  protected:
    // The store is opened in a fresh directory and filled before the window gets it, so each test
    // starts with the same four receptions on show. A failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.filePath(QStringLiteral("receptions.db"))).ok());
        struct Row {
            const char* utc;
            int64_t hz;
            const char* station;
            const char* language;
            const char* notes;
        };
        const Row rows[] = {
            {"2026-12-01T18:00:00Z", 9580000, "Radio Australia", "English", "strong, fading"},
            {"2026-12-02T06:30:00Z", 6070000, "CFRX Toronto", "English", "weak"},
            {"2026-12-03T21:15:00Z", 15400000, "BBC", "English", "relay Ascension"},
            {"2026-12-04T20:00:00Z", 11955000, "Radio Taiwan", "Deutsch", "strong QRM"},
        };
        for (const Row& r : rows) {
            Reception rec;
            rec.utc = QString::fromLatin1(r.utc);
            rec.frequencyHz = r.hz;
            rec.mode = QStringLiteral("AM");
            rec.station = QString::fromLatin1(r.station);
            rec.language = QString::fromLatin1(r.language);
            rec.notes = QString::fromLatin1(r.notes);
            // Ties the level to the frequency, so the order by S is known in advance: 15400000 Hz
            // gives 1540 for the BBC, the highest, and 6070000 Hz gives 607 for CFRX Toronto, the
            // lowest.
            rec.signalLevel = static_cast<int>(r.hz / 10000);
            ASSERT_TRUE(store.Add(rec).ok());
        }
        wnd.SetStore(&store);
        wnd.resize(900, 400);
        wnd.show();
    }
    // Reads the stations through the model row by row, so the result shows the current filter and
    // the current order together.
    QStringList Stations() const {
        QStringList shown;
        for (int r = 0; r < wnd.Model()->rowCount(); ++r)
            shown << wnd.Model()->index(r, ReceptionTableModel::kStation).data().toString();
        return shown;
    }
    // Leaves the selection as it was when no row has the name. The fixture's names differ from
    // each other, so at most one row matches.
    void SelectStation(const QString& name) {
        for (int r = 0; r < wnd.Model()->rowCount(); ++r)
            if (wnd.Model()->index(r, ReceptionTableModel::kStation).data() == name)
                wnd.Table()->selectRow(r);
    }

    // The order of these members matters: they are destroyed in reverse, so the window goes first,
    // while the dialogs it refers to and the store it was given still exist, and the directory
    // goes last, after the store that has its file there.
    QTemporaryDir dir;
    ReceptionStore store;
    ScriptedDialogs dialogs;
    CReceptionLogWnd wnd{dialogs};
};

// The words may match in different columns. "STRONG radio english" finds its words in the notes,
// the station and the language of Radio Australia, whatever their case; Radio Taiwan has the first
// two but is logged as Deutsch and drops out.
TEST_F(LogWindowTest, EveryTypedWordMustMatchAndColumnsSortByValue) {
    struct Case {
        const char* typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"", {"Radio Australia", "CFRX Toronto", "BBC", "Radio Taiwan"}},
        {"strong", {"Radio Australia", "Radio Taiwan"}},
        {"STRONG radio english", {"Radio Australia"}},
        {"9580", {"Radio Australia"}},     // the kHz text
        {"2026-12-02", {"CFRX Toronto"}},  // the date
        {"strong weak", {}},
    };
    for (const Case& c : cases) {
        // Selects and deletes what the previous case typed; without this the next text would be
        // added to it. On the empty field of the first case it changes nothing.
        QTest::keyClick(wnd.FilterField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(wnd.FilterField(), Qt::Key_Delete);
        // Typed as real keys, and the rows are read right after the last one: with a log this
        // small the filter has to be in effect without any waiting.
        QTest::keyClicks(wnd.FilterField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Stations(), c.shown) << c.typed;
    }
    wnd.SetFilterText(QString());
    // By frequency as a number (6070 before 9580 before 11955), then by S.
    wnd.Table()->sortByColumn(ReceptionTableModel::kKHz, Qt::AscendingOrder);
    // Sorted as text the order would be 11955, 15400, 6070, 9580, so this list can only come from
    // comparing numbers.
    EXPECT_EQ(Stations(), (QStringList{"CFRX Toronto", "Radio Australia", "Radio Taiwan", "BBC"}));
    wnd.Table()->sortByColumn(ReceptionTableModel::kS, Qt::DescendingOrder);
    EXPECT_EQ(Stations().front(), QStringLiteral("BBC"));
}

// The cases run one after another on the same reception, each starting from what the last one
// left. Sorting by time keeps that reception in row 0: even moved to 18:05 on 1 December it is
// still earlier than the next one, at 06:30 on 2 December.
TEST_F(LogWindowTest, EditsInPlaceAreCheckedAndStoredAtOnce) {
    wnd.Table()->sortByColumn(ReceptionTableModel::kUtc, Qt::AscendingOrder);
    // The refused values each break one rule: a SINPO has five digits from 1 to 5, so 46444 fails
    // on its 6 and 4544 on its length; a frequency must be a number, a mode must be a known one,
    // and there is no month 13.
    struct Case {
        int column;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {ReceptionTableModel::kSinpo, "45444", true},
        {ReceptionTableModel::kSinpo, "46444", false},
        {ReceptionTableModel::kSinpo, "4544", false},
        {ReceptionTableModel::kKHz, "9580.5", true},
        {ReceptionTableModel::kKHz, "abc", false},
        {ReceptionTableModel::kMode, "sam", true},
        {ReceptionTableModel::kMode, "PSK", false},
        {ReceptionTableModel::kUtc, "2026-12-01 18:05:00", true},
        {ReceptionTableModel::kUtc, "2026-13-01 18:05:00", false},
        {ReceptionTableModel::kNotes, "two\nlines", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A copy from the store taken before the edit. The second lookup goes by its id and not by
        // the row, so both readings are of the same reception.
        const Reception before = *store.Find(wnd.Model()->At(0).id);
        const bool ok = wnd.Model()->setData(wnd.Model()->index(0, c.column),
                                             QString::fromLatin1(c.typed), Qt::EditRole);
        EXPECT_EQ(ok, c.accepted);
        const Reception after = *store.Find(before.id);
        if (c.accepted) {
            // Each accepted value has to differ from what the row already holds, or this check
            // would fail on an edit that worked. The next line checks that the model's row and the
            // stored reception agree.
            EXPECT_NE(after, before);
            EXPECT_EQ(after, wnd.Model()->At(0));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(wnd.StatusLine()->text().isEmpty());
        }
    }
    // What the accepted edits add up to, in stored form: 9580.5 kHz becomes 9580500 Hz, "sam" is
    // put in capitals, and the time typed with a space gets its T and Z. The refused edits in
    // between have left no trace.
    const Reception edited = *store.Find(wnd.Model()->At(0).id);
    EXPECT_EQ(edited.sinpo, QStringLiteral("45444"));
    EXPECT_EQ(edited.frequencyHz, 9580500);
    EXPECT_EQ(edited.mode, QStringLiteral("SAM"));
    EXPECT_EQ(edited.utc, QStringLiteral("2026-12-01T18:05:00Z"));
    EXPECT_EQ(edited.notes, QStringLiteral("two\nlines"));
    // The S reading is the receiver's and is not edited.
    EXPECT_FALSE(wnd.Model()->flags(wnd.Model()->index(0, ReceptionTableModel::kS)) &
                 Qt::ItemIsEditable);
}

// First a No, which must leave the count at 4 and nothing to undo, then a Yes for all four. The
// order matters: the disabled Undo button after the No shows that only a delete that took place
// enables it.
TEST_F(LogWindowTest, DeleteAsksAndUndoPutsTheReceptionsBack) {
    const std::vector<Reception> original = store.All();
    SelectStation(QStringLiteral("BBC"));
    dialogs.answer = IMemoryDialogs::Answer::No;
    wnd.DeleteButton()->click();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(store.Count(), 4);
    EXPECT_FALSE(wnd.UndoButton()->isEnabled());

    dialogs.answer = IMemoryDialogs::Answer::Yes;
    wnd.Table()->selectAll();
    wnd.DeleteButton()->click();
    EXPECT_TRUE(dialogs.questions.last().contains(QLatin1String("4 selected")));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(wnd.Model()->rowCount(), 0);
    // An assertion, because a click on a disabled button does nothing and the checks after it
    // would then fail for a misleading reason.
    ASSERT_TRUE(wnd.UndoButton()->isEnabled());
    wnd.UndoButton()->click();
    // Compares the whole list, so the receptions must come back with their contents and in their
    // old order, not just in the right number.
    EXPECT_EQ(store.All(), original);
    EXPECT_EQ(wnd.Model()->rowCount(), 4);
    EXPECT_FALSE(wnd.UndoButton()->isEnabled());
}

// Select all of a sorted, filtered log of many and Delete: the rows go in SQL (the
// window reads none of them), all or nothing, and the undo puts every one back; a cancel
// or a log that changed since the selection deletes nothing.
TEST_F(LogWindowTest, DeletingManyGoesInSqlAllOrNothingAndIsUndone) {
    std::vector<Reception> more;
    // Gives each reception its own minute and frequency: i = 75 becomes 01:15 and 5075000 Hz, and
    // the last, i = 599, becomes 09:59. The replaced parts are two characters wide and so are the
    // new ones, so the positions 14 and 11 hold in either order.
    for (int i = 0; i < 600; ++i) {
        Reception r;
        r.utc = QStringLiteral("2026-10-01T00:00:00Z");
        r.utc.replace(14, 2, QStringLiteral("%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        r.utc.replace(11, 2, QStringLiteral("%1").arg(i / 60, 2, 10, QLatin1Char('0')));
        r.frequencyHz = 5000000 + i * 1000;
        r.mode = QStringLiteral("AM");
        // Half of the 600 carry the word "radio" and half do not, so the filter below leaves 300
        // of them for the delete and the other 300 have to survive it.
        r.station = i % 2 ? QStringLiteral("Radio Odd") : QStringLiteral("Even");
        more.push_back(r);
    }
    ASSERT_TRUE(ReceptionBulk(store).AddMany(more).status.ok());
    // The receptions went straight into the store, past the window, so it has to be told to read
    // the log again.
    wnd.Reload();
    const std::vector<Reception> original = store.All();
    wnd.SetFilterText(QStringLiteral("radio"));
    // With this many receptions the search may still be running when the filter call returns. Rows
    // counted or selected before it ends could belong to the earlier filter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd.Model()->Searching(); }, 5000));
    wnd.Table()->sortByColumn(ReceptionTableModel::kKHz, Qt::DescendingOrder);
    ASSERT_EQ(wnd.Model()->rowCount(), 302);  // the odd ones and two of the fixture's

    struct Case {
        const char* what;
        bool cancel;
        bool changeFirst;  // another program logs one that comes first meanwhile
        const char* said;
    };
    const Case refused[] = {
        {"cancelled", true, false, "The delete was cancelled; nothing was deleted."},
        {"changed", false, true, "the log has changed since they were selected"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // The selection is made before the other store adds its reception; that order is what
        // makes the selection out of date in the second case.
        wnd.Table()->selectAll();
        dialogs.cancel = c.cancel;
        std::vector<Reception> before = store.All();
        if (c.changeFirst) {
            // A second store on the same log plays the other program. The window's own store is
            // not used for the change, so the window hears nothing of it.
            ReceptionStore other;
            ASSERT_TRUE(other.OpenCopy(store.Source()).ok());
            Reception first;
            // At 29 MHz and with "Radio" in its name, this reception passes the filter and would
            // stand first in the descending order, moving every selected row down by one. A delete
            // that went by row position would then hit the wrong ones.
            first.utc = QStringLiteral("2026-12-31T00:00:00Z");
            first.frequencyHz = 29000000;
            first.mode = QStringLiteral("AM");
            first.station = QStringLiteral("Radio First");
            ASSERT_TRUE(other.Add(first).ok());
            // Taken again, because the other program's reception must also still be there after
            // the refused delete.
            before = store.All();
        }
        wnd.DeleteButton()->click();
        EXPECT_TRUE(wnd.StatusLine()->text().contains(QLatin1String(c.said)))
            << wnd.StatusLine()->text().toStdString();
        EXPECT_EQ(store.All(), before);
        EXPECT_FALSE(wnd.UndoButton()->isEnabled());
        // Puts the log back to its original receptions for the delete that follows. The removal
        // bypasses the window, so the list is reloaded, filtered again and waited for.
        if (c.changeFirst) {
            Reception first = store.All().back();
            ASSERT_TRUE(store.Remove(first.id).ok());
            wnd.Reload();
            wnd.SetFilterText(QStringLiteral("radio"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd.Model()->Searching(); }, 5000));
        }
    }
    dialogs.cancel = false;
    // Both refusals must have left the log exactly as it began; otherwise the counts below would
    // mean nothing.
    ASSERT_EQ(store.All(), original);
    wnd.Table()->selectAll();
    wnd.DeleteButton()->click();
    EXPECT_EQ(dialogs.deleteQuestions.last().toStdString(),
              "Delete the 302 selected receptions from the log?");
    EXPECT_EQ(wnd.StatusLine()->text().toStdString(), "302 receptions deleted.");
    // The last report names the full number, so the progress ran to its end.
    EXPECT_EQ(dialogs.lastDone, 302);
    // Of 604 receptions 302 are deleted and 302 stay: the 300 named "Even", CFRX Toronto and the
    // BBC.
    EXPECT_EQ(store.Count(), static_cast<int>(original.size()) - 302);
    // The filter "radio" is still on, and everything it matched is gone. The receptions that
    // stayed only show once the filter is cleared.
    EXPECT_EQ(wnd.Model()->rowCount(), 0);
    wnd.SetFilterText(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wnd.Model()->Searching(); }, 5000));
    EXPECT_EQ(wnd.Model()->rowCount(), static_cast<int>(original.size()) - 302);
    ASSERT_TRUE(wnd.UndoButton()->isEnabled());
    wnd.UndoButton()->click();
    EXPECT_EQ(wnd.StatusLine()->text().toStdString(), "Delete undone.");
    EXPECT_EQ(store.All(), original);
    EXPECT_EQ(wnd.Model()->rowCount(), static_cast<int>(original.size()));
    EXPECT_FALSE(wnd.UndoButton()->isEnabled());
}

// The formats are checked in turn with the filter on, then the unfiltered CSV is used as input for
// the import, so the later counts depend on the earlier steps.
TEST_F(LogWindowTest, ExportWritesWhatIsFoundAndImportSkipsWhatTheLogHolds) {
    wnd.SetFilterText(QStringLiteral("strong"));
    const QString adi = dir.filePath(QStringLiteral("found.adi"));
    // Given a path, the export asks nothing; the call without one further down gets its path from
    // the save dialog. The format follows from the file name, as nothing else is passed.
    wnd.Export(adi);
    QFile f(adi);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One end mark for each reception, and "strong" is in the notes of two. In the next check 15
    // is the length of "Radio Australia", which ADIF writes into the tag.
    EXPECT_EQ(bytes.count("<EOR>"), 2);
    EXPECT_TRUE(bytes.contains("<NAME:15>Radio Australia"));
    // The dialog offers ADX beside ADI and CSV.
    dialogs.path = dir.filePath(QStringLiteral("found.adx"));
    wnd.Export();
    for (const char* pattern : {"(*.adi)", "(*.adx)", "(*.csv)"}) {
        EXPECT_TRUE(dialogs.saveFilter.contains(QLatin1String(pattern))) << pattern;
    }
    QFile x(dialogs.path);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray xml = x.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_EQ(xml.count("<RECORD>"), 2);
    EXPECT_TRUE(xml.contains("<NAME_INTL>Radio Australia</NAME_INTL>"));

    // Without clearing the filter the CSV would hold only the two receptions found, and the import
    // below could not meet all four again.
    wnd.SetFilterText(QString());
    const QString csv = dir.filePath(QStringLiteral("all.csv"));
    wnd.Export(csv);
    // One reception of another log joins the file; the other four are ours already.
    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::Append));
    c.write("2026-12-05T10:00:00Z,5000.000,AM,WWV,,,,,,\r\nnot,a,reception\r\n");
    // Closing writes out what is still buffered, so that the import, which opens the file by its
    // name, sees the added lines.
    c.close();
    wnd.Import(csv);
    EXPECT_EQ(store.Count(), 5);
    EXPECT_EQ(wnd.Model()->rowCount(), 5);
    EXPECT_TRUE(wnd.StatusLine()->text().startsWith(
        QStringLiteral("1 receptions imported, 4 already in the log. 1 rows skipped (line 7:")))
        << wnd.StatusLine()->text().toStdString();
    // A file that is not a log is refused as a whole.
    QFile other(dir.filePath(QStringLiteral("other.csv")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("name,frequency\r\nWWV,10\r\n");
    other.close();
    wnd.Import(other.fileName());
    // The count covers the whole test: the skipped row of the first import was only told in the
    // status line, and the refused file alone brought up a message. Its WWV row must not get in
    // either.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(store.Count(), 5);
}

// Keys and texts of the window: typing in the table is no edit (Enter, F2 and a double
// click are), Escape leaves an editor and then closes the window, Ctrl+F finds; a
// saved edit leaves no stale word in the status line; the kHz column holds the highest
// frequencies; the delete question is asked as a delete.
TEST_F(LogWindowTest, KeysEditOnlyWhenAskedFindAndCloseAndTheTextsFit) {
    // Focus belongs to the active window, and the checks below ask the application which widget
    // has it.
    QApplication::setActiveWindow(&wnd);
    QSignalSpy closes(&wnd, &CReceptionLogWnd::closeRequested);
    const QModelIndex station = wnd.Model()->index(0, ReceptionTableModel::kStation);
    const QString before = station.data().toString();
    wnd.Table()->setCurrentIndex(station);
    wnd.Table()->setFocus();
    QTest::keyClicks(wnd.Table(), QStringLiteral("x"));
    EXPECT_EQ(QApplication::focusWidget(), wnd.Table()) << "a typed letter opened an editor";
    EXPECT_EQ(wnd.Model()->index(0, ReceptionTableModel::kStation).data().toString(), before);
    // After each key the focus tells whether an editor opened: it must have left the table for a
    // child of the table. It is then given back, so that the next key reaches the table and not
    // what is left of the editor.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        QTest::keyClick(wnd.Table(), key);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, wnd.Table()) << key;
        EXPECT_TRUE(wnd.Table()->isAncestorOf(editor)) << key;
        QTest::keyClick(editor, Qt::Key_Escape);  // the editor closes, not the window
        EXPECT_EQ(closes.size(), 0) << key;
        wnd.Table()->setFocus();
    }
    QTest::keyClick(wnd.Table(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), wnd.FilterField());
    // The same key that only closed an editor before must now ask for the window to close, exactly
    // once. The spy sees the request, and the test goes on using the window.
    QTest::keyClick(wnd.FilterField(), Qt::Key_Escape);
    EXPECT_EQ(closes.size(), 1);

    // A refused edit is said; the next edit that is saved clears it.
    EXPECT_FALSE(wnd.Model()->setData(wnd.Model()->index(0, ReceptionTableModel::kSinpo),
                                      QStringLiteral("99999"), Qt::EditRole));
    EXPECT_FALSE(wnd.StatusLine()->text().isEmpty());
    EXPECT_TRUE(wnd.Model()->setData(wnd.Model()->index(0, ReceptionTableModel::kSinpo),
                                     QStringLiteral("55555"), Qt::EditRole));
    EXPECT_EQ(wnd.StatusLine()->text(), QString());

    // "144200.000" (the 2 m band) fits its column without being cut.
    const int text = wnd.Table()->fontMetrics().horizontalAdvance(QStringLiteral("144200.000"));
    // A column just as wide as the text would not do; more than 8 pixels must remain for the space
    // around it in the cell.
    EXPECT_GT(wnd.Table()->columnWidth(ReceptionTableModel::kKHz), text + 8);

    wnd.Table()->selectRow(0);
    dialogs.answer = IMemoryDialogs::Answer::No;
    wnd.DeleteSelected();
    // Only ConfirmDelete fills this list, so a question asked through AskYesNoCancel would leave
    // it empty.
    EXPECT_EQ(dialogs.deleteQuestions.size(), 1);
}

// The delete question on screen: Delete and Cancel, Cancel the default (a stray Enter
// deletes nothing).
TEST(ConfirmDeleteTest, OffersDeleteAndCancelWithCancelTheDefault) {
    QtMemoryDialogs dialogs(nullptr);
    QStringList buttons;
    QString byDefault;
    // ConfirmDelete does not return until its box is closed, so the box is examined and answered
    // from this callback, which has to be armed before the call.
    testsupport::ModalScript look([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            // The ampersand marks the shortcut letter in a button's text and is not part of the
            // wording being checked.
            buttons << b->text().remove(QLatin1Char('&'));
        }
        byDefault = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&'))
                                         : QString();
        // Return presses the default button. It closes the box, and since that button is Cancel
        // the question comes back as false.
        QTest::keyClick(box, Qt::Key_Return);
    });
    look.Arm();
    EXPECT_FALSE(dialogs.ConfirmDelete(QStringLiteral("Delete the selected reception?")));
    // The order of buttons in a message box depends on the platform's style, so they are compared
    // sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
    EXPECT_EQ(byDefault, QStringLiteral("Cancel"));
}

// A note of hundreds of thousands of characters, of one to four bytes each in UTF-8 and
// with the CSV's own quotes, commas and line ends in it, comes into the log whole.
TEST_F(LogWindowTest, AHugeNoteIsImportedWhole) {
    const QString piece = QStringLiteral("Fading, \"QSB\"\r\nä € \U0001F4FB ");
    // A piece has 21 characters, so dividing by 20 overshoots on purpose: 36001 pieces make 756021
    // characters, above the 720000 asked for in the next line.
    const QString note = piece.repeated(720000 / 20 + 1);
    // Counted in code points, because size() counts UTF-16 units and takes the radio sign as two.
    ASSERT_GT(note.toUcs4().size(), 720000);
    Reception r;
    r.utc = QStringLiteral("2026-12-05T10:00:00Z");
    r.frequencyHz = 5000000;
    r.mode = QStringLiteral("AM");
    r.station = QStringLiteral("WWV");
    r.notes = note;
    const QString csv = dir.filePath(QStringLiteral("huge.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written by the program's own CSV export, so quotes, commas and line ends inside the note are
    // escaped just as in a real exported log.
    f.write(ToCsv({r}));
    f.close();
    wnd.Import(csv);
    EXPECT_TRUE(dialogs.messages.isEmpty())
        << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(wnd.StatusLine()->text().startsWith(QStringLiteral("1 receptions imported")))
        << wnd.StatusLine()->text().toStdString();
    const std::vector<Reception> all = store.All();
    // Four from the fixture and one imported: the thousands of line ends inside the note have not
    // been taken for ends of rows.
    ASSERT_EQ(all.size(), 5u);
    const Reception& back = all.back();
    EXPECT_EQ(back.station, QStringLiteral("WWV"));
    EXPECT_EQ(back.notes.size(), note.size());
    // A plain true or false check, because EXPECT_EQ would print both notes in full if they
    // differed.
    EXPECT_TRUE(back.notes == note);
}

}  // namespace

namespace {

// The on-air window follows the clock: at each new minute it reads the list again.
TEST(OnAirWindowTest, RefreshesAtTheNextMinuteAndFiltersByWords) {
    // The clock stands 150 ms before the hour, so a small step crosses both a minute and the
    // moment from which the provider lists a second station.
    QDateTime now(QDate(2026, 12, 26), QTime(19, 59, 59, 850), Qt::UTC);
    auto provider = [](const QDateTime& utc) {
        std::vector<OnAirStation> list;
        OnAirStation a;
        a.name = QStringLiteral("Evening Service");
        a.frequencyMHz = 9.58;
        a.target = QStringLiteral("Eu");
        // At 19:59 this gives 60 - 59 = 1 minute left, the value checked first below.
        a.minutesLeft = 60 - utc.time().minute();
        list.push_back(a);
        if (utc.time().hour() >= 20) {
            OnAirStation b;
            b.position = 1;
            b.name = QStringLiteral("Night Service");
            b.frequencyMHz = 6.07;
            b.target = QStringLiteral("NAm");
            b.minutesLeft = 120;
            list.push_back(b);
        }
        return list;
    };
    COnAirWnd wnd(provider);
    // The clock reads the local variable by reference, so assigning to it moves the window's time.
    // The next check does not wait, so the list must follow the new clock at once.
    wnd.SetClock([&now] { return now; });
    ASSERT_EQ(wnd.RowCount(), 1);
    EXPECT_EQ(wnd.StationAt(0).minutesLeft, 1);
    now = now.addMSecs(200);  // 20:00:00.050
    // The wait is 2 seconds of real time, so the refresh has to be timed by the given clock's
    // distance to the next minute; a timer running a full minute would come too late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.RowCount() == 2; }, 2000));
    // By frequency, the night service first; the filter keeps what matches every word.
    EXPECT_EQ(wnd.StationAt(0).name, QStringLiteral("Night Service"));
    // "service" fits both names, while "eu" fits only the target of the first station, so a match
    // on any single word would leave two rows.
    wnd.SetFilterText(QStringLiteral("service eu"));
    ASSERT_EQ(wnd.RowCount(), 1);
    EXPECT_EQ(wnd.StationAt(0).name, QStringLiteral("Evening Service"));
    // Only the listed stations are surveyed, and readings rank them.
    wnd.SetFilterText(QString());
    // The number is the station's position in the provider's list and not its row: 0 reaches
    // Evening Service, which by frequency stands second, at 9.58 against 6.07 MHz. Ordered by
    // level it comes first.
    wnd.SetLevel(0, 2900);
    wnd.SetLevel(1, 700);
    wnd.SortByLevel();
    EXPECT_EQ(wnd.StationAt(0).name, QStringLiteral("Evening Service"));
    EXPECT_EQ(wnd.LevelTextAt(0), QStringLiteral("S9+10"));
    // Of the two readings only 2900 reaches S5; 700 lies below it, so a single station is left.
    EXPECT_EQ(wnd.MeasuredFrom(LevelOfSText(QStringLiteral("S5"))).size(), 1u);
}

}  // namespace
