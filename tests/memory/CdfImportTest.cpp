// File "&Import" and "&Export" on the memory document, with real files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>

#include <sys/stat.h>

#include "MemoryTestUtil.h"
#include "memory/CMemoryDocument.h"
#include "memory/IMemoryHost.h"
#include "model/ReceiverState.h"

namespace {

using Answer = IMemoryDialogs::Answer;

// Scripts the operator for the document. Open and save dialogs draw on the same queue, so a test
// must list the names in the order the dialogs will appear. A queue that has run dry answers with
// an empty name or Cancel, so a dialog the test did not expect ends the action instead of hanging
// the run.
struct Dialogs : IMemoryDialogs {
    std::deque<QString> names;  // open and save dialogs; empty text: Cancel
    std::deque<Answer> answers;
    QStringList messages;
    QString Next() {
        QString s = names.empty() ? QString() : names.front();
        if (!names.empty())
            names.pop_front();
        return s;
    }
    QString GetOpenFileName(const QString&, const QString&) override { return Next(); }
    QString GetSaveFileName(const QString&, const QString&) override { return Next(); }
    Answer AskYesNoCancel(const QString&) override {
        Answer a = answers.empty() ? Answer::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    void ShowMessage(const QString&, const QString& text, Icon) override { messages << text; }
};

class CdfImportTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Kept as a raw pointer so that tests can script it after the document has taken ownership. It
    // must stay declared above doc: members are initialised in declaration order, and doc's
    // initialiser wraps this pointer.
    Dialogs* dialogs = new Dialogs;
    CMemoryDocument doc{std::unique_ptr<IMemoryDialogs>(dialogs)};

    // Gives back the full path for use as a dialog answer. The file is closed, and so flushed,
    // when f goes out of scope on return, before the document opens it.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file that cannot be opened reads as empty, so comparing with a non-empty text also catches
    // an export that wrote nothing.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A file larger than any station list (sparse, so it costs nothing).
    QString Huge() {
        QFile f(dir.filePath("huge.cdf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // 33 * 1024 * 1024 is 34,603,008 bytes; resize sets the length without writing them.
        EXPECT_TRUE(f.resize(33LL * 1024 * 1024));
        return f.fileName();
    }
    // A saved list of two stations in list.rmf.
    void SavedList() {
        // Saving gives the document a file name and clears its modified state, so a later change
        // of either can be put down to the import or export under test.
        doc.AppendStation(MakeStation("old", 6.0));
        doc.AppendStation(MakeStation("older", 9.0));
        dialogs->names = {dir.filePath("list.rmf")};
        doc.SaveFile();
        ASSERT_EQ(doc.DataModified(), 0);
    }
};

TEST_F(CdfImportTest, ImportReplacesTheListWhichThenBelongsToNoFile) {
    SavedList();
    // Three lines: a full one, one whose frequency is not a number, and one with just a name and a
    // frequency. The bad line is left out and the other two become stations. No answer is queued:
    // had the document asked about saving, it would have got Cancel and kept the old stations.
    dialogs->names = {Write("in.cdf", "A,7.1,AM,2850,Fr,French\r\nB,bad\r\nC,9.5\r\n")};
    doc.ImportFile();
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.Stations()[0].m_Name, "A");
    EXPECT_EQ(doc.Stations()[1].m_Name, "C");
    // The imported list exists in no file of its own yet, so the name list.rmf is dropped and the
    // document counts as modified.
    EXPECT_EQ(doc.strFileName, "NONAME");
    EXPECT_EQ(doc.DataModified(), 1);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains("Line 2: the frequency \"bad\""))
        << dialogs->messages[0].toStdString();
}

TEST_F(CdfImportTest, AFileThatCannotBeReadLeavesTheListAsItWas) {
    SavedList();
    // A copy, not a reference, so that it keeps the old stations even if an import changes the
    // document.
    const StationList before = doc.Stations();
    // A FIFO is refused at once instead of blocking the import.
    const QString fifo = dir.filePath("fifo.cdf");
    // Nothing ever opens the writing end, so a plain blocking open for reading would wait here for
    // good.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // The paths are a missing file, bytes that are not text, a folder, the FIFO and the oversized
    // file. The document is not reset between passes, so damage done by one path would also show
    // in the later ones.
    for (const QString& path :
         {dir.filePath("missing.cdf"), Write("junk.cdf", QByteArray("\x01\x02,x\n\xff\xfe,y")),
          dir.path(), fifo, Huge()}) {
        // Cleared on each pass so that the count of one below belongs to this path alone.
        dialogs->messages.clear();
        dialogs->names = {path};
        doc.ImportFile();
        EXPECT_EQ(doc.Stations(), before) << path.toStdString();
        EXPECT_EQ(doc.strFileName, dir.filePath("list.rmf"));
        EXPECT_EQ(doc.DataModified(), 0);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].contains("unchanged"));
    }
}

TEST_F(CdfImportTest, UnsavedChangesAreOfferedForSavingFirst) {
    doc.AppendStation(MakeStation("new", 6.0));
    const QString in = Write("in.cdf", "A,7.1\n");
    dialogs->answers = {Answer::Cancel};
    // The file name is queued although Cancel should stop the import before the open dialog. If
    // the document went on regardless, it would load station A and the checks below would fail.
    dialogs->names = {in};
    doc.ImportFile();
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

    // Yes, then Cancel in the save dialog: the stations stay.
    dialogs->answers = {Answer::Yes};
    // The empty name goes to the save dialog that Yes leads to. The second name waits for an open
    // dialog that must not come; assigning the queue also drops the name left over from the step
    // before.
    dialogs->names = {QString(), in};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

    // No, then Cancel in the open dialog: still nothing lost.
    dialogs->answers = {Answer::No};
    dialogs->names = {QString()};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

    // Only No together with a chosen file gives up the unsaved station.
    dialogs->answers = {Answer::No};
    dialogs->names = {in};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations()[0].m_Name, "A");
}

TEST_F(CdfImportTest, ExportWritesTheListAndReportsFailure) {
    SavedList();
    const QString out = dir.filePath("out.cdf");
    dialogs->names = {out};
    doc.ExportFile();
    // Frequencies are written with six decimals, 6.0 as " 6.000000", and lines end in CR LF. Empty
    // fields keep their commas, so the language stays in the sixth column, where the import line
    // in the first test has it too.
    EXPECT_EQ(Read(out), "old, 6.000000,AM,,,English\r\nolder, 9.000000,AM,,,English\r\n");
    // An export is a copy: the document keeps its own file name and its unmodified state, unlike
    // after an import.
    EXPECT_EQ(doc.DataModified(), 0);
    EXPECT_EQ(doc.strFileName, dir.filePath("list.rmf"));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The parent folder does not exist, so the file cannot be created there.
    dialogs->names = {dir.filePath("no/such/folder/out.cdf")};
    doc.ExportFile();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].startsWith("Unable to export the stations to "));
}

// What an import says: a whole schedule how many stations it brought, skipped lines in
// the right number; a whole memory file nothing.
TEST_F(CdfImportTest, ImportWordsCountStationsAndSkippedLines) {
    const QByteArray header =
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
        "Start:60;Stop:60;\n";
    const QByteArray a = "6000;0000-0100;;CUB;R Habana Cuba;S;NAm;;1;;\n";
    const QByteArray b = "9410;1400-1500;;G;BBC;E;Eu;;1;;\n";
    const QByteArray bad = "6000;2500-2600;;CUB;R Habana Cuba;S;NAm;;1;;\n";
    struct Case {
        const char* file;
        QByteArray bytes;
        // Compared as the start of the message, with %1 replaced by the path. A text may therefore
        // stop before the details of the skipped lines.
        QString message;  // empty: none
    } cases[] = {
        {"one.csv", header + a, "1 station was imported from %1."},
        {"two.csv", header + a + b, "2 stations were imported from %1."},
        {"onebad.csv", header + a + b + bad,
         "2 stations were imported from %1; 1 line was skipped:\nLine 4: "},
        {"twobad.csv", header + a + bad + bad, "1 station was imported from %1; 2 lines were "},
        {"whole.cdf", "A, 6.000000,AM,,,English\r\n", ""},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        const QString path = Write(QString::fromLatin1(c.file), c.bytes);
        dialogs->names = {path};
        // From the second pass on, the list is an unsaved import, so the question comes before the
        // open dialog.
        dialogs->answers = {Answer::No};  // the list before it is not to be saved
        doc.ImportFile();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << c.file;
            continue;
        }
        ASSERT_EQ(dialogs->messages.size(), 1) << c.file;
        EXPECT_TRUE(dialogs->messages[0].startsWith(c.message.arg(path)))
            << c.file << ": " << dialogs->messages[0].toStdString();
    }
}

// The readout's host: what the front panel would show.
struct ReadoutHost : IMemoryHost {
    ReceiverState state;
    // Collects the station texts in the order shown. The overrides with empty bodies are there
    // because the interface requires them; this test looks at the texts alone.
    QStringList readouts;
    ReceiverState& MemoryReceiverState() override { return state; }
    void StoreBandRegister() override {}
    void ShowStationReadout(const QString& t) override { readouts << t; }
    bool PanelSplitOn() const override { return false; }
    void PostPanelSplitToggle() override {}
    void SetRadioFrequencies() override {}
    void SetMode(char, char) override {}
    void SetFilter(int) override {}
    void CheckFilterHighlite(int) override {}
    void PushPanelData(double, char, double, int, double, char) override {}
    void ShowPanelStep(double) override {}
};

TEST_F(CdfImportTest, ABroadcastScheduleIsImportedAndNamesTheStationOnTheAir) {
    QFile sample(QStringLiteral(VARNEL_MEMORY_TEST_DATA "/schedule-sample.csv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The sample is copied into the temporary folder, so the import works on the copy and not on
    // the test data.
    dialogs->names = {Write("sked.csv", sample.readAll())};
    doc.ImportFile();
    EXPECT_EQ(doc.Count(), 24);
    EXPECT_EQ(doc.strFileName, "NONAME");
    EXPECT_EQ(doc.DataModified(), 1);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains("4 lines were skipped"))
        << dialogs->messages[0].toStdString();
    EXPECT_TRUE(dialogs->messages[0].contains("Line 18: the time \"25:00\""));

    ReadoutHost host;
    // The station found by FrequencyToIndex is reported through the host, so the host must be set
    // before the first lookup.
    doc.SetHost(&host);
    // Wednesday 24 June 2026, 14:30 and 00:30 UTC.
    doc.SetClock([] { return std::time_t{1782311400}; });
    doc.FrequencyToIndex(6.0);
    // Fourteen hours earlier on the same day (50,400 seconds) and the same 6.0 MHz, so only the
    // time of day can account for the different station. The fixed clock keeps the result
    // independent of when the tests run.
    doc.SetClock([] { return std::time_t{1782261000}; });
    doc.FrequencyToIndex(6.0);
    EXPECT_EQ(host.readouts, (QStringList{"R Romania Int.", "R Habana Cuba"}));
}

}  // namespace
