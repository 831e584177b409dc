/*
 * Drives CMemoryDocument through its file commands, list changes and station recall with no real
 * user and, for most tests, no real disk. A test fills a Script with answers and a Disk with files
 * or failures, calls the document, then checks the script's log, the disk's contents and the
 * document's own name, count and modified mark. The fake dialogs and fake file layer are owned by
 * the document but hold references to the Script and Disk, so a test can refill both between
 * calls. The last tests replace the fake file layer with real files in a temporary directory.
 */
#include "services/memory/CMemoryDocument.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <vector>

#include "MemoryTestUtil.h"
#include "receiver/model/ReceiverState.h"
#include "services/memory/StationRecall.h"
#include "ui/memory/MemoryMenuBinding.h"

namespace {

using Answer = IMemoryDialogs::Answer;

// Scripted answers; every question and message is recorded.
struct Script {
    // Each queue is consumed from the front, one entry per dialog, so entries must be queued in
    // the order the document asks.
    std::deque<QString> openNames;  // empty text: Cancel
    std::deque<QString> saveNames;
    std::deque<Answer> answers;
    // Entries keep call order and begin with open, save, ask or message, so a comparison of the
    // whole log also proves that no other dialog appeared.
    QStringList log;
};

// Keeps a reference to the Script rather than a copy, because the document takes ownership of this
// object and the test can then reach the script only from outside.
class FakeDialogs : public IMemoryDialogs {
  public:
    explicit FakeDialogs(Script& s) : m_s(s) {}
    QString GetOpenFileName(const QString& suffix, const QString& filter) override {
        m_s.log << "open " + suffix + " " + filter;
        return Take(m_s.openNames);
    }
    QString GetSaveFileName(const QString& suffix, const QString& filter) override {
        m_s.log << "save " + suffix + " " + filter;
        return Take(m_s.saveNames);
    }
    Answer AskYesNoCancel(const QString& text) override {
        m_s.log << "ask " + text;
        // EXPECT does not stop the function, so the empty case must still return before front(),
        // which is undefined on an empty deque. An unscripted question thus fails the test and
        // counts as Cancel.
        EXPECT_FALSE(m_s.answers.empty()) << "unexpected question";
        if (m_s.answers.empty())
            return Answer::Cancel;
        const Answer a = m_s.answers.front();
        m_s.answers.pop_front();
        return a;
    }
    void ShowMessage(const QString& title, const QString& text, Icon) override {
        m_s.log << "message " + title + ": " + text;
    }

  private:
    // An unscripted dialog fails the test and returns a null QString, which is empty like a
    // scripted Cancel, so the document carries on along its cancel path.
    static QString Take(std::deque<QString>& q) {
        EXPECT_FALSE(q.empty()) << "unexpected file dialog";
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
    Script& m_s;
};

// Files in memory, with failures on demand.
struct Disk {
    std::map<QString, QByteArray> files;
    // Applies to reads and writes of the path alike and is looked up before the files, so a path
    // can hold contents and still fail. An entry lasts until the test removes it.
    std::map<QString, MemoryFileStatus::Code> failures;
};

class FakeIO : public IMemoryFileIO {
  public:
    explicit FakeIO(Disk& d) : m_d(d) {}
    MemoryFileStatus Read(const QString& path, QByteArray& data) override {
        MemoryFileStatus s;
        // On a failure or a missing path data is left as the caller passed it; s.code is the sole
        // sign that nothing was read.
        if (auto f = m_d.failures.find(path); f != m_d.failures.end()) {
            s.code = f->second;
            s.reason = "failed";
        } else if (auto it = m_d.files.find(path); it != m_d.files.end()) {
            data = it->second;
        } else {
            s.code = MemoryFileStatus::NotFound;
        }
        return s;
    }
    MemoryFileStatus Write(const QString& path, const QByteArray& data) override {
        MemoryFileStatus s;
        if (auto f = m_d.failures.find(path); f != m_d.failures.end()) {
            s.code = f->second;
            s.reason = "disk full";
            return s;
        }
        // Replaces the whole contents. A failed write has returned before this, so the earlier
        // contents stay as they were.
        m_d.files[path] = data;
        return s;
    }

  private:
    Disk& m_d;
};

// Builds file contents with the same writer the program uses, so tests compare stations or whole
// files without spelling out bytes. EXPECT is used because gtest's ASSERT macros need a function
// returning void.
QByteArray FileOf(const StationList& list, MemoryFileKind kind = MemoryFileKind::Rmf) {
    std::string bytes;
    EXPECT_TRUE(WriteMemoryFile(list, kind, bytes).ok);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The inverse of FileOf. The size is passed explicitly because the contents are binary, and a zero
// byte would otherwise end the view early.
StationList ListOf(const QByteArray& file, MemoryFileKind kind = MemoryFileKind::Rmf) {
    StationList list;
    EXPECT_TRUE(
        ReadMemoryFile(std::string_view(file.constData(), std::size_t(file.size())), kind, list)
            .ok);
    return list;
}

// Member order matters: script and disk are declared before doc, so they exist when the fakes bind
// to them and are destroyed after the document that owns those fakes. gtest builds a new fixture
// for each test, so no state carries over.
class MemoryDocumentTest : public ::testing::Test {
  protected:
    Script script;
    Disk disk;
    CMemoryDocument doc{std::make_unique<FakeDialogs>(script), std::make_unique<FakeIO>(disk)};

    const StationList two = {MakeStation("WWV", 10.0), MakeStation("BBC", 5.975, "UK")};
    // Follows the file name in the save question and is compared verbatim, so it must change
    // together with the document's text.
    const QString modified = " \n has beed modified ... Save Changes?";
};

TEST_F(MemoryDocumentTest, StartUpLoad) {
    disk.files["/m/list.rmf"] = FileOf(two);
    // Both NONAME and an empty name mean that there is no file to load. The log check further down
    // covers these two calls as well, so neither may show a message.
    for (const QString& name : {QString("NONAME"), QString()}) {
        doc.strFileName = name;
        doc.RecallMemFile();
        EXPECT_EQ(doc.Count(), 0);
    }
    // A missing file: no message, empty list, the name kept for the settings.
    doc.strFileName = "/m/missing.rmf";
    doc.RecallMemFile();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.strFileName, "/m/missing.rmf");
    EXPECT_TRUE(script.log.isEmpty());

    // Created after the calls that load nothing, so the count of 1 belongs to the successful load
    // alone.
    QSignalSpy changed(&doc, &CMemoryDocument::listChanged);
    doc.strFileName = "/m/list.rmf";
    doc.RecallMemFile();
    EXPECT_EQ(doc.Stations(), two);
    EXPECT_EQ(doc.DataModified(), 0);
    EXPECT_EQ(changed.count(), 1);
}

// The kind comes from g_rmffile, not from the suffix: the same .rmy file fails while the flag is 1
// and loads once it is 0.
TEST_F(MemoryDocumentTest, AFileOfTheOtherKindIsAFormatErrorAndIsNotWrittenOver) {
    disk.files["/m/list.rmy"] = FileOf(two, MemoryFileKind::Rmy);
    doc.strFileName = "/m/list.rmy";  // g_rmffile is 1: the first kind
    doc.RecallMemFile();
    EXPECT_EQ(doc.Count(), 0);
    ASSERT_EQ(script.log.size(), 1);
    EXPECT_TRUE(script.log[0].startsWith("message Corvane Radio Control Panel: /m/list.rmy"));
    // A later save asks for a name rather than replacing the unreadable file.
    EXPECT_EQ(doc.strFileName, "NONAME");

    doc.g_rmffile = 0;
    // The name has to be set again because the failed load reset it to NONAME.
    doc.strFileName = "/m/list.rmy";
    doc.RecallMemFile();
    EXPECT_EQ(doc.Stations(), two);
}

TEST_F(MemoryDocumentTest, OpenLoadsTheChosenFile) {
    disk.files["/m/a.rmf"] = FileOf(two);
    doc.AppendStation(MakeStation("old", 1.0));
    doc.SetDataModified(false);  // unmodified stations are dropped without a question
    script.openNames = {"/m/a.rmf"};
    doc.OpenFile();
    // Comparing the whole log, rather than its last entry, shows that no save question came before
    // the dialog.
    EXPECT_EQ(script.log, QStringList{"open rmf Memory Files (*.rmf);;All files (*)"});
    EXPECT_EQ(doc.Stations(), two);
    EXPECT_EQ(doc.strFileName, "/m/a.rmf");
    EXPECT_EQ(doc.DataModified(), 0);

    // The second kind's dialog.
    doc.g_rmffile = 0;
    script.openNames = {""};
    doc.OpenFile();
    EXPECT_EQ(script.log.last(), "open rmy Memory Files (*.rmy);;All files (*)");
    EXPECT_EQ(doc.Stations(), two);  // Cancel changes nothing
}

// Three outcomes differ in what they report and keep: a missing file gives a message and keeps the
// chosen name, denied access is silent and keeps it, and a format error gives a message and resets
// the name to NONAME.
TEST_F(MemoryDocumentTest, OpenFailures) {
    doc.AppendStation(MakeStation("old", 1.0));
    doc.SetDataModified(false);
    script.openNames = {"/m/gone.rmf"};
    doc.OpenFile();
    EXPECT_EQ(script.log.last(),
              "message Error- File Not Found: Unable to locate file: /m/gone.rmf");
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.strFileName, "/m/gone.rmf");

    // Other file errors are silent; the list is empty and the name kept.
    disk.failures["/m/locked.rmf"] = MemoryFileStatus::AccessDenied;
    script.log.clear();
    script.openNames = {"/m/locked.rmf"};
    doc.OpenFile();
    EXPECT_EQ(script.log, QStringList{"open rmf Memory Files (*.rmf);;All files (*)"});
    EXPECT_EQ(doc.strFileName, "/m/locked.rmf");

    // A format error: reported, list empty.
    disk.files["/m/junk.rmf"] = "not a memory file";
    script.openNames = {"/m/junk.rmf"};
    doc.OpenFile();
    EXPECT_TRUE(script.log.last().startsWith("message Corvane Radio Control Panel: /m/junk.rmf"));
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.strFileName, "NONAME");
}

// The question about unsaved stations comes before the file dialog, so Cancel needs no entry in
// openNames; a dialog there would fail in Take.
TEST_F(MemoryDocumentTest, OpenWhileModified) {
    doc.strFileName = "/m/cur.rmf";
    doc.AppendStation(MakeStation("unsaved", 1.0));
    // Cancel to the save question: nothing happens, no dialog.
    script.answers = {Answer::Cancel};
    doc.OpenFile();
    EXPECT_EQ(script.log, QStringList{"ask /m/cur.rmf" + modified});
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.DataModified(), 1);

    // No: the list is dropped, then the dialog.
    disk.files["/m/b.rmf"] = FileOf(two);
    script.answers = {Answer::No};
    script.openNames = {"/m/b.rmf"};
    doc.OpenFile();
    EXPECT_EQ(doc.Stations(), two);
    // No must drop the stations without writing them, so the current file was never created.
    EXPECT_FALSE(disk.files.count("/m/cur.rmf"));
}

// Separates a cancelled save dialog, after which the list is emptied anyway, from a failed write,
// after which the list and its mark survive.
TEST_F(MemoryDocumentTest, CloseOffersToSave) {
    doc.strFileName = "/m/cur.rmf";
    doc.AppendStation(MakeStation("one", 1.0));
    script.answers = {Answer::Yes};
    doc.CloseFile();
    EXPECT_EQ(ListOf(disk.files.at("/m/cur.rmf")), StationList{MakeStation("one", 1.0)});
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.strFileName, "NONAME");
    EXPECT_EQ(doc.DataModified(), 0);

    // No file name, Yes, and the save dialog cancelled: the list is still emptied.
    doc.AppendStation(MakeStation("two", 2.0));
    // The first close reset the name to NONAME, so Yes now leads to the save dialog instead of a
    // direct write.
    script.answers = {Answer::Yes};
    script.saveNames = {""};
    doc.CloseFile();
    EXPECT_EQ(script.log.last(), "save rmf Memory Files (*.rmf);;All files (*)");
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.DataModified(), 0);
    // The one file is /m/cur.rmf from the first close; the cancelled dialog added none.
    EXPECT_EQ(disk.files.size(), 1u);

    // A failed write keeps the list and its mark.
    doc.strFileName = "/m/full.rmf";
    disk.failures["/m/full.rmf"] = MemoryFileStatus::OtherError;
    doc.AppendStation(MakeStation("three", 3.0));
    script.answers = {Answer::Yes};
    doc.CloseFile();
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.DataModified(), 1);
    EXPECT_TRUE(script.log.last().contains("Unable to save the memory file /m/full.rmf"));
}

TEST_F(MemoryDocumentTest, SaveAndSaveAs) {
    doc.AppendStation(MakeStation("one", 1.0));
    // Save without a name asks for one.
    script.saveNames = {"/m/first.rmf"};
    doc.SaveFile();
    EXPECT_EQ(doc.strFileName, "/m/first.rmf");
    EXPECT_EQ(doc.DataModified(), 0);
    EXPECT_EQ(ListOf(disk.files.at("/m/first.rmf")).size(), 1u);

    // Save As writes the chosen file, clears the mark and makes it the list's file...
    doc.AppendStation(MakeStation("two", 2.0));
    script.saveNames = {"/m/copy.rmf"};
    QSignalSpy fileState(&doc, &CMemoryDocument::fileStateChanged);
    doc.SaveAsFile();
    EXPECT_EQ(ListOf(disk.files.at("/m/copy.rmf")).size(), 2u);
    EXPECT_EQ(doc.strFileName, "/m/copy.rmf");
    EXPECT_EQ(doc.DataModified(), 0);
    // A lower bound, since the test needs the menus to be told of the change but does not fix how
    // many signals one save sends.
    EXPECT_GE(fileState.count(), 1);

    // ...so the next Save goes there, and the previous file keeps what it had.
    doc.AppendStation(MakeStation("three", 3.0));
    script.log.clear();
    doc.SaveFile();
    // With a name known, Save must neither ask for one nor show a message.
    EXPECT_TRUE(script.log.isEmpty());
    EXPECT_EQ(ListOf(disk.files.at("/m/copy.rmf")).size(), 3u);
    // The counts show where each save went: first.rmf still has 1 station, while copy.rmf went
    // from 2 to 3.
    EXPECT_EQ(ListOf(disk.files.at("/m/first.rmf")).size(), 1u);

    // Save As cancelled: nothing.
    doc.AppendStation(MakeStation("four", 4.0));
    script.saveNames = {""};
    doc.SaveAsFile();
    EXPECT_EQ(doc.DataModified(), 1);
    EXPECT_EQ(doc.strFileName, "/m/copy.rmf");
}

// Checks that a failed Save As leaves the mark set, and that the name changes only with a
// successful write: after the denied path it is still NONAME.
TEST_F(MemoryDocumentTest, SaveAsFailures) {
    doc.AppendStation(MakeStation("one", 1.0));
    disk.failures["/ro/x.rmf"] = MemoryFileStatus::AccessDenied;
    script.saveNames = {"/ro/x.rmf"};
    doc.SaveAsFile();
    EXPECT_EQ(script.log.last(), "message CFileException: ERROR: Access to File Denied");
    EXPECT_EQ(doc.DataModified(), 1);      // nothing was saved
    EXPECT_EQ(doc.strFileName, "NONAME");  // nor is the list in that file

    disk.failures["/m/full.rmf"] = MemoryFileStatus::OtherError;
    script.saveNames = {"/m/full.rmf"};
    doc.SaveAsFile();
    EXPECT_TRUE(script.log.last().contains("Unable to save the memory file /m/full.rmf"));
    EXPECT_EQ(doc.DataModified(), 1);

    // Over the station limit nothing is written.
    doc.ReplaceStations(StationList(kMaxStationsPerFile + 1, MakeStation("s", 1.0)));
    script.saveNames = {"/m/big.rmf"};
    doc.SaveAsFile();
    EXPECT_FALSE(disk.files.count("/m/big.rmf"));
    EXPECT_TRUE(script.log.last().contains("at most 16378 stations"));
}

TEST_F(MemoryDocumentTest, SecondKindFilesAreWrittenAsSuch) {
    doc.g_rmffile = 0;
    doc.AppendStation(MakeStation("one", 1.0));
    script.saveNames = {"/m/a.rmy"};
    doc.SaveFile();
    EXPECT_EQ(script.log.last(), "save rmy Memory Files (*.rmy);;All files (*)");
    EXPECT_EQ(disk.files.at("/m/a.rmy"), FileOf(doc.Stations(), MemoryFileKind::Rmy));
}

// Exit goes ahead when there is nothing to save, when the user answers No, or when a save
// succeeds. Cancel and a save that did not happen both return false.
TEST_F(MemoryDocumentTest, ExitQuestion) {
    EXPECT_TRUE(doc.QueryExit());  // unmodified: no question
    EXPECT_TRUE(script.log.isEmpty());

    doc.strFileName = "/m/cur.rmf";
    doc.AppendStation(MakeStation("one", 1.0));
    const QString accept = "ask /m/cur.rmf \n has beed modified ... Accept Changes?";
    // One answer for each of the next three QueryExit calls, in this order.
    script.answers = {Answer::Cancel, Answer::No, Answer::Yes};
    EXPECT_FALSE(doc.QueryExit());
    EXPECT_EQ(script.log.last(), accept);
    // No permits the exit but must leave the modified mark set: the next call has to ask again and
    // take the Yes, or /m/cur.rmf would not be written.
    EXPECT_TRUE(doc.QueryExit());
    EXPECT_FALSE(disk.files.count("/m/cur.rmf"));
    EXPECT_TRUE(doc.QueryExit());
    EXPECT_TRUE(disk.files.count("/m/cur.rmf"));

    // Yes, but the save did not happen: the exit is abandoned so nothing is lost.
    doc.AppendStation(MakeStation("two", 2.0));
    disk.failures["/m/cur.rmf"] = MemoryFileStatus::OtherError;
    script.answers = {Answer::Yes};
    EXPECT_FALSE(doc.QueryExit());
    doc.strFileName = "NONAME";
    script.answers = {Answer::Yes};
    script.saveNames = {""};
    // Cancelling the save dialog stops the exit, unlike CloseFile, which empties the list in the
    // same case.
    EXPECT_FALSE(doc.QueryExit());
}

// Save follows the modified mark and Save As follows whether the list has stations. After the last
// station is deleted the two part: the list is modified but empty, so Save is enabled and Save As
// is not.
TEST_F(MemoryDocumentTest, MenuStatesFollowTheList) {
    QAction save(nullptr), saveAs(nullptr);
    BindMemoryMenuActions(doc, &save, &saveAs);
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(saveAs.isEnabled());
    doc.AppendStation(MakeStation("one", 1.0));
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(saveAs.isEnabled());
    script.saveNames = {"/m/a.rmf"};
    doc.SaveFile();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_TRUE(saveAs.isEnabled());
    doc.DeleteStation(0);
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(saveAs.isEnabled());
}

TEST_F(MemoryDocumentTest, ListChangesMarkTheListModified) {
    QSignalSpy changed(&doc, &CMemoryDocument::listChanged);
    doc.AppendStation(MakeStation("a", 1.0));
    doc.AppendStation(MakeStation("b", 2.0));
    EXPECT_EQ(doc.DataModified(), 1);
    doc.SetDataModified(false);
    doc.ReplaceStation(1, MakeStation("c", 3.0));
    EXPECT_EQ(doc.DataModified(), 1);
    doc.SetDataModified(false);
    doc.DeleteStation(0);
    EXPECT_EQ(doc.DataModified(), 1);
    EXPECT_EQ(doc.Stations(), StationList{MakeStation("c", 3.0)});
    doc.SetDataModified(false);
    doc.DeleteStation(5);  // no such station: nothing
    doc.ReplaceStation(-1, MakeStation("x", 1.0));
    EXPECT_EQ(doc.DataModified(), 0);
    // Two appends, one replace and one delete make 4. Clearing the mark and the two calls with an
    // index outside the list send no signal.
    EXPECT_EQ(changed.count(), 4);
}

// The document as the receiver's station index: the readout's text for a frequency,
// nothing with no stations.
TEST_F(MemoryDocumentTest, TheStationIndexNamesTheStationAtAFrequency) {
    const receiver::IStationIndex& index = doc;
    EXPECT_EQ(index.StationReadoutAt(10.0), std::nullopt);  // the readout is left alone
    doc.ReplaceStations(two);
    // A near match is enough: 5.9752 is 0.0002 from the stored 5.975, whereas 7.0 below is 1.025
    // from the nearest station.
    EXPECT_EQ(index.StationReadoutAt(5.9752), QStringLiteral("BBC"));
    EXPECT_EQ(index.StationReadoutAt(10.0), QStringLiteral("WWV"));
    // Blank text differs from nullopt: with stations in the list but none near, the readout is
    // given spaces to show, while an empty list gives no text at all.
    EXPECT_EQ(index.StationReadoutAt(7.0), QStringLiteral("           "));  // none near
    doc.FreeStationMemory();
    EXPECT_EQ(index.StationReadoutAt(5.975), std::nullopt);
}

// A recall is a request handed to the receiver, read against its state as it is then;
// the document changes nothing itself.
TEST_F(MemoryDocumentTest, ARecallIsSubmittedWithTheReceiversPresets) {
    std::vector<receiver::Request> submitted;
    bool take = true;
    // Before the main window connects a receiver nothing is asked.
    EXPECT_FALSE(doc.OnMemorySelect(CurrentStation{"WWV", 10.0, "AM", ""}));

    ReceiverState now;
    now.ssbstep = 50;
    // The document gets the address of now and reads it at each recall, so the later change of
    // ssbstep reaches the second request. The callback captures take by reference, which lets the
    // test switch to refusal without connecting again.
    doc.SetReceiver(&now, [&](const receiver::Request& r) {
        submitted.push_back(r);
        return take;
    });
    EXPECT_TRUE(doc.OnMemorySelect(CurrentStation{"BBC", 9.41, "USB", "2.4 kHz"}));
    now.ssbstep = 1000;  // the step is the one the receiver has when the station is recalled
    take = false;        // a receiver that does not take it (not initialised yet)
    EXPECT_FALSE(doc.OnMemorySelect(CurrentStation{"Ute", 7.05, "LSB", ""}));
    // One the receiver cannot tune never leaves the list.
    EXPECT_FALSE(doc.OnMemorySelect(CurrentStation{"Far", 40.0, "AM", ""}));

    // Two of the four recalls reach the callback: the one before SetReceiver and the one at 40.0
    // stop earlier. The refused one at 7.05 counts, because it was submitted and then turned down.
    ASSERT_EQ(submitted.size(), 2u);
    EXPECT_EQ(submitted[0].origin, receiver::Origin::Memory);
    EXPECT_EQ(submitted[0].vfoAFreq, 9.41);
    EXPECT_EQ(submitted[0].vfoAMode, '1');
    EXPECT_EQ(submitted[0].filter, 16);
    EXPECT_EQ(submitted[0].step, 50.0);
    EXPECT_EQ(submitted[0].stationName, "BBC");
    EXPECT_EQ(submitted[1].step, 1000.0);
    // This station has an empty filter text, so the expected 1 is what a recall uses when no
    // filter is named; the first request's 16 came from "2.4 kHz".
    EXPECT_EQ(submitted[1].filter, 1);
    // The request carries the new frequency, but the state still has the value of a freshly
    // constructed ReceiverState.
    EXPECT_EQ(now.radio_freq, ReceiverState().radio_freq);
    EXPECT_EQ(doc.DataModified(), 0);
}

// The real files: saved atomically, read back, missing files recognised.
TEST(MemoryFileIOTest, RealFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtMemoryFileIO io;
    const QString path = dir.filePath("a.rmf");
    QByteArray data;
    EXPECT_EQ(io.Read(path, data).code, MemoryFileStatus::NotFound);
    ASSERT_EQ(io.Write(path, "first").code, MemoryFileStatus::Ok);
    ASSERT_EQ(io.Write(path, "second").code, MemoryFileStatus::Ok);
    ASSERT_EQ(io.Read(path, data).code, MemoryFileStatus::Ok);
    EXPECT_EQ(data, "second");
    // The listing would also show a temporary file left behind by either write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.rmf"});  // no leftovers
    // A folder in place of the file: the old contents are never half replaced.
    const QString sub = dir.filePath("sub.rmf");
    ASSERT_TRUE(QDir().mkdir(sub));
    // Only failure is required here, without fixing which code is reported for a folder.
    EXPECT_NE(io.Write(sub, "x").code, MemoryFileStatus::Ok);
    EXPECT_NE(io.Read(sub, data).code, MemoryFileStatus::Ok);
    EXPECT_EQ(io.Write(dir.filePath("no/such/dir/x.rmf"), "x").code, MemoryFileStatus::OtherError);
}

TEST(MemoryFileIOTest, DocumentSavesAndLoadsRealFiles) {
    QTemporaryDir dir;
    Script script;
    const QString path = dir.filePath("stations.rmf");
    {
        // Without a second argument the document uses its own file access, so this test covers
        // document and disk together. The inner scope destroys this document before the file is
        // read back, so the stations can come only from the file.
        CMemoryDocument doc(std::make_unique<FakeDialogs>(script));
        doc.AppendStation(MakeStation("WWV", 10.0));
        script.saveNames = {path};
        doc.SaveFile();
        EXPECT_EQ(doc.DataModified(), 0);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The size is checked with QFile, apart from the program's reader, so a format change made to
    // both writer and reader still shows if it alters the length.
    EXPECT_EQ(f.readAll().size(), 57);
    // Shares the script, whose save name is already used up, so a file dialog during this load
    // would fail the test.
    CMemoryDocument doc(std::make_unique<FakeDialogs>(script));
    doc.strFileName = path;
    doc.RecallMemFile();
    EXPECT_EQ(doc.Stations(), StationList{MakeStation("WWV", 10.0)});
}

}  // namespace
