// File "&Import" and "&Export" on the memory document, with real files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <deque>
#include <thread>

#include <sys/stat.h>

#include "MemoryTestUtil.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/MemoryFile.h"

namespace {

using Answer = IMemoryDialogs::Answer;

// Stands in for the user: each test queues the file names and answers beforehand. Open and save
// dialogs draw from the same queue, so names must be listed in the order the document asks for
// them. An empty queue counts as Cancel, so a question the test did not plan for stops the action
// instead of letting it go on.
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
    // Messages are collected, not just swallowed, so that a test can also notice one too many.
    void ShowMessage(const QString&, const QString& text, Icon) override { messages << text; }
    // As on screen: the work runs on a thread of its own; cancelAt cancels it once it
    // has reported that many bytes.
    qint64 cancelAt = -1;
    // Counts how often work was run behind a progress display.
    int runs = 0;
    void RunWithProgress(const QString&, qint64,
                         const std::function<void(Progress&)>& work) override {
        struct Bar : Progress {
            qint64 cancelAt;
            // Atomic because the work may report and ask from different threads. Once set it stays
            // set.
            std::atomic<bool> cancelled{false};
            void Report(qint64 done, qint64) override {
                if (cancelAt >= 0 && done >= cancelAt)
                    cancelled = true;
            }
            bool Cancelled() const override { return cancelled; }
        } bar;
        bar.cancelAt = cancelAt;
        ++runs;
        std::thread worker([&] { work(bar); });
        // Waiting here keeps bar and work alive for as long as the thread uses them, and the
        // caller gets control back only when the work is done, as after a modal dialog.
        worker.join();
    }
};

class CdfImportTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // The document owns this object through the unique_ptr below; the plain pointer is kept to
    // fill the queues and read the messages. It must be declared before doc, whose initializer
    // takes it.
    Dialogs* dialogs = new Dialogs;
    CMemoryDocument doc{std::unique_ptr<IMemoryDialogs>(dialogs)};

    // The file is closed when f goes out of scope, so the bytes are on disk before the path is
    // used. Opening with WriteOnly truncates, which lets a test write the same name again.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A file that cannot be opened reads as empty, so a missing export fails the comparison with
    // the expected text.
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A file larger than any station list (sparse, so it costs nothing).
    QString Huge() {
        QFile f(dir.filePath("huge.cdf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(33LL * 1024 * 1024));
        return f.fileName();
    }
    // A saved list of two stations in list.rmf.
    void SavedList() {
        doc.AppendStation(MakeStation("old", 6.0));
        doc.AppendStation(MakeStation("older", 9.0));
        // The new list has no file yet, so saving asks for a name and takes this one.
        dialogs->names = {dir.filePath("list.rmf")};
        doc.SaveFile();
        // The tests that start from here rely on this: with nothing left to save, ImportFile goes
        // straight to the open dialog and needs no queued answer.
        ASSERT_EQ(doc.DataModified(), 0);
    }
};

TEST_F(CdfImportTest, ImportReplacesTheListWhichThenBelongsToNoFile) {
    SavedList();
    // The second line has no usable frequency, so the import has to carry on behind it and still
    // report it.
    dialogs->names = {Write("in.cdf", "A,7.1,AM,2850,Fr,French\r\nB,bad\r\nC,9.5\r\n")};
    doc.ImportFile();
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.Stations()[0].m_Name, "A");
    EXPECT_EQ(doc.Stations()[1].m_Name, "C");
    // Without a file name of its own the imported list cannot be saved over list.rmf by accident,
    // and it counts as changed because it exists nowhere on disk as a memory file.
    EXPECT_EQ(doc.strFileName, "NONAME");
    EXPECT_EQ(doc.DataModified(), 1);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains("Line 2: the frequency \"bad\""))
        << dialogs->messages[0].toStdString();
}

TEST_F(CdfImportTest, AFileThatCannotBeReadLeavesTheListAsItWas) {
    SavedList();
    const StationList before = doc.Stations();
    // A FIFO is refused at once instead of blocking the import.
    const QString fifo = dir.filePath("fifo.cdf");
    // Opening a FIFO for reading normally waits for a writer. There is none here, so an import
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path :
         {dir.filePath("missing.cdf"), Write("junk.cdf", QByteArray("\x01\x02,x\n\xff\xfe,y")),
          dir.path(), fifo, Huge()}) {
        // Cleared for each path, so that the single message expected below belongs to this one.
        dialogs->messages.clear();
        dialogs->names = {path};
        doc.ImportFile();
        // Stations, file name and change mark are checked together: a failed import must leave no
        // trace in any of them.
        EXPECT_EQ(doc.Stations(), before) << path.toStdString();
        EXPECT_EQ(doc.strFileName, dir.filePath("list.rmf"));
        EXPECT_EQ(doc.DataModified(), 0);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].contains("unchanged"));
    }
}

TEST_F(CdfImportTest, UnsavedChangesAreOfferedForSavingFirst) {
    // Adding a station marks the list as changed, which is what makes the import ask about saving
    // first.
    doc.AppendStation(MakeStation("new", 6.0));
    const QString in = Write("in.cdf", "A,7.1\n");
    dialogs->answers = {Answer::Cancel};
    dialogs->names = {in};
    doc.ImportFile();
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

    // Yes, then Cancel in the save dialog: the stations stay.
    dialogs->answers = {Answer::Yes};
    // The empty name cancels the save dialog. The second name is bait: an import that went on
    // regardless would find a file to open, and station A would replace the unsaved one.
    dialogs->names = {QString(), in};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

    // No, then Cancel in the open dialog: still nothing lost.
    dialogs->answers = {Answer::No};
    // Answering No does not yet drop the list; that happens only once a file has been chosen and
    // read.
    dialogs->names = {QString()};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations()[0].m_Name, "new");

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
    EXPECT_EQ(Read(out), "old, 6.000000,AM,,,English\r\nolder, 9.000000,AM,,,English\r\n");
    // An export is not a save: the list stays tied to list.rmf.
    EXPECT_EQ(doc.DataModified(), 0);
    EXPECT_EQ(doc.strFileName, dir.filePath("list.rmf"));
    EXPECT_TRUE(dialogs->messages.isEmpty());

    // The folder does not exist, so the file cannot be created.
    dialogs->names = {dir.filePath("no/such/folder/out.cdf")};
    doc.ExportFile();
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].startsWith("Unable to export the stations to "));
}

// What an import says: how many stations it brought, a schedule's or a comma-delimited
// file's, and skipped lines in the right number.
TEST_F(CdfImportTest, ImportWordsCountStationsAndSkippedLines) {
    const QByteArray header =
        "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;"
        "Start:60;Stop:60;\n";
    const QByteArray a = "6000;0000-0100;;CUB;R Habana Cuba;S;NAm;;1;;\n";
    const QByteArray b = "9410;1400-1500;;G;BBC;E;Eu;;1;;\n";
    const QByteArray bad = "6000;2500-2600;;CUB;R Habana Cuba;S;NAm;;1;;\n";
    // The message is a pattern in which %1 stands for the path. Singular and plural both occur,
    // for stations and for lines. The replaced characters are counted by station, not by letter:
    // the Cyrillic name has five letters and is reported as 1 station. When lines were skipped as
    // well, that remark follows after an empty line.
    struct Case {
        const char* file;
        QByteArray bytes;
        QString message;  // empty: none
    } cases[] = {
        {"one.csv", header + a, "1 station was imported from %1."},
        {"two.csv", header + a + b, "2 stations were imported from %1."},
        {"onebad.csv", header + a + b + bad,
         "2 stations were imported from %1; 1 line was skipped:\nLine 4: "},
        {"twobad.csv", header + a + bad + bad, "1 station was imported from %1; 2 lines were "},
        {"whole.cdf", "A, 6.000000,AM,,,English\r\n", "1 station was imported from %1."},
        // The memory file keeps 8-bit text: what it cannot hold is said.
        {"cyrillic.cdf",
         "\xEF\xBB\xBF"
         "A,7.1\r\n\xd0\xa0\xd0\xb0\xd0\xb4\xd0\xb8\xd0\xbe,9.5\r\n",
         "2 stations were imported from %1. 1 station had characters the memory file cannot hold "
         "(it keeps 8-bit text); they were replaced by ?."},
        {"cyrillic.csv", header + a + "9410;1400-1500;;RUS;\xd0\xa0\xd0\xb0;R;Eu;;1;;\n" + bad,
         "2 stations were imported from %1; 1 line was skipped:\nLine 4: the time \"2500-2600\" is "
         "not HHMM-HHMM.\n\n1 station had characters the memory file cannot hold (it keeps 8-bit "
         "text); they were replaced by ?."},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        const QString path = Write(QString::fromLatin1(c.file), c.bytes);
        dialogs->names = {path};
        // From the second round on, the list imported before counts as changed, so the document
        // asks about saving it.
        dialogs->answers = {Answer::No};  // the list before it is not to be saved
        doc.ImportFile();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << c.file;
            continue;
        }
        ASSERT_EQ(dialogs->messages.size(), 1) << c.file;
        // Compares the beginning only, so a case may stop in the middle of the message, as "2
        // lines were " does.
        EXPECT_TRUE(dialogs->messages[0].startsWith(c.message.arg(path)))
            << c.file << ": " << dialogs->messages[0].toStdString();
    }
}

TEST_F(CdfImportTest, ABroadcastScheduleIsImportedAndNamesTheStationOnTheAir) {
    QFile sample(QStringLiteral(VARNEL_MEMORY_TEST_DATA "/schedule-sample.csv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    dialogs->names = {Write("sked.csv", sample.readAll())};
    doc.ImportFile();
    EXPECT_EQ(doc.Count(), 24);
    EXPECT_EQ(doc.strFileName, "NONAME");
    EXPECT_EQ(doc.DataModified(), 1);
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].contains("4 lines were skipped"))
        << dialogs->messages[0].toStdString();
    EXPECT_TRUE(dialogs->messages[0].contains("Line 18: the time \"25:00\""));

    // Wednesday 24 June 2026, 14:30 and 00:30 UTC.
    doc.SetClock([] { return std::time_t{1782311400}; });
    EXPECT_EQ(doc.StationReadoutAt(6.0), QStringLiteral("R Romania Int."));
    doc.SetClock([] { return std::time_t{1782261000}; });
    // The frequency is the same as before; the clock alone decides which of the two stations on
    // 6.0 MHz is named.
    EXPECT_EQ(doc.StationReadoutAt(6.0), QStringLiteral("R Habana Cuba"));
}

// A schedule of 100,000 lines: read in pieces off the window's thread, it gives the
// stations a memory file can hold and says how many lines were left out; Cancel while
// it is read leaves the list as it was.
TEST_F(CdfImportTest, AHugeFileStopsAtTheMemoryFilesLimitAndCanBeCancelled) {
    QByteArray big = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;\n";
    // Each line has a station name of its own, so none are joined and the limit on stations is
    // reached, not the one on notes.
    for (int i = 0; i < 100000; ++i)
        big += "6000;0000-0100;;X;S" + QByteArray::number(i) + "\n";
    const QString path = Write("big.csv", big);
    SavedList();
    const StationList before = doc.Stations();

    // Cancels at the first report of at least one byte, while the file is still being read.
    dialogs->cancelAt = 1;
    dialogs->names = {path};
    doc.ImportFile();
    EXPECT_EQ(doc.Stations(), before);
    EXPECT_EQ(doc.DataModified(), 0);
    // The user cancelled, so there is nothing to tell.
    EXPECT_TRUE(dialogs->messages.isEmpty());

    dialogs->cancelAt = -1;
    dialogs->names = {path};
    doc.ImportFile();
    // One run for the cancelled import and one for the complete one.
    EXPECT_EQ(dialogs->runs, 2);
    ASSERT_EQ(doc.Count(), kMaxStationsPerFile);
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The lines left out are 100000 - 16378 = 83622. The limit is written out in the expected
    // text, so it has to be changed here along with kMaxStationsPerFile.
    EXPECT_TRUE(dialogs->messages[0].contains(
        QStringLiteral("at most 16378 stations: %1 more lines").arg(100000 - kMaxStationsPerFile)))
        << dialogs->messages[0].toStdString();
}

// A file that is not text (NUL bytes) or UTF-16 that does not decode is refused before
// the list is touched, with words and without a NUL in them; UTF-16 text is read.
TEST_F(CdfImportTest, TextThatIsNotTextIsRefusedAndUtf16IsRead) {
    SavedList();
    const StationList before = doc.Stations();
    // The lengths are given because the bytes contain NULs. The second text has none, but its 2000
    // control characters mark it as binary too. The third is UTF-16 with its byte order mark and
    // 12 bytes in whole units; the added x is half a unit, so decoding fails.
    const struct {
        QByteArray bytes;
        const char* says;
    } refused[] = {
        {QByteArray("A,7.1\r\nB\0junk,9.5\r\n", 20), "not a text file"},
        {"A,7.1\r\n" + QByteArray(2000, '\x1b') + "B,9.5\r\n",
         "the file holds binary data: it is not a text file"},
        {QByteArray("\xFF\xFE"
                    "A\0,\0"
                    "7\0.\0"
                    "1\0"
                    "\n",
                    12) +
             "x",
         "UTF-16 text: save it as UTF-8"},
    };
    for (const auto& r : refused) {
        dialogs->messages.clear();
        dialogs->names = {Write("bad.cdf", r.bytes)};
        doc.ImportFile();
        EXPECT_EQ(doc.Stations(), before);
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_TRUE(dialogs->messages[0].contains(r.says)) << dialogs->messages[0].toStdString();
        EXPECT_FALSE(dialogs->messages[0].contains(QChar(0)));
    }
    dialogs->messages.clear();
    // The same text as above, but complete: 14 bytes with a whole line end. The literal is cut
    // before the digits because \0 followed by 7 or 1 would be read as one octal escape.
    dialogs->names = {Write("wide.cdf", QByteArray("\xFF\xFE"
                                                   "A\0,\0"
                                                   "7\0.\0"
                                                   "1\0"
                                                   "\n\0",
                                                   14))};
    // The refused files left the list unchanged and saved, so no question comes before the open
    // dialog.
    doc.ImportFile();
    ASSERT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Stations()[0].m_Name, "A");
    EXPECT_DOUBLE_EQ(doc.Stations()[0].m_Frequency, 7.1);
    ASSERT_EQ(dialogs->messages.size(), 1);
    // Compared in full, so a remark about skipped lines or replaced characters would fail the
    // test.
    EXPECT_EQ(dialogs->messages[0],
              QStringLiteral("1 station was imported from %1.").arg(dir.filePath("wide.cdf")));
}

}  // namespace
