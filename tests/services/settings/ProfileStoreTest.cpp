/*
 * Checks how CProfileStore reads, edits and saves sectioned KEY=VALUE text. The table tests stay
 * in memory: FromText loads bytes, Read or Write acts on them, and Serialize gives back the bytes
 * to compare. The ProfileStoreFile tests go through the disk in the order Load, Write, Flush, and
 * then look at the file itself. Between them they hold the store to two rules: a save leaves
 * unrelated lines as they were, and a file that could not be loaded is not overwritten.
 */
#include "services/settings/ProfileStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Stops at the first zero byte, so a text with an embedded NUL needs the QByteArray constructor
// that takes a length.
QByteArray B(const char* s) {
    return QByteArray(s);
}

// Loads without a path, so the read and write tables need no file on disk.
CProfileStore FromText(const QByteArray& bytes) {
    CProfileStore store;
    store.LoadFromBytes(bytes);
    return store;
}

// A short write counts as failure. The QFile closes when the function returns, which puts the
// bytes in place before a test calls Load.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened from comparing equal to an empty one. Neither
// helper opens in text mode, so CR LF is compared byte for byte.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct ReadCase {
    const char* what;
    // Null asks the test to build a file whose K holds k50; an empty string is a real, empty file.
    const char* file;
    const char* section;
    const char* key;
    const char* def;
    // Counts a terminator as a C buffer would: 40 leaves room for 39 characters.
    int capacity;
    std::string expected;
};

// Must stay above kReadCases, whose initializer calls k50.substr at start-up; objects in one
// source file are constructed in the order they are defined. Its 50 digits exceed the 39 that
// capacity 40 allows but fit whole in capacity 64.
const std::string k50 = "12345678901234567890123456789012345678901234567890";

// Names match without regard to case or outer blanks, while values keep their case and inner
// blanks. A repeated section is searched as a continuation: with A=1 in [S] and A=2, B=3 in a
// later [s], A reads 1 and B reads 3. A header lacking its ']' opens no section, so the K=1 after
// "[T" still belongs to S.
const std::vector<ReadCase> kReadCases = {
    {"exact", "[OPERATING STATUS]\nVOLUME=25\n", "OPERATING STATUS", "VOLUME", "20", 40, "25"},
    {"case of names", "[operating Status]\nvolume=25\n", "OPERATING STATUS", "VOLUME", "20", 40,
     "25"},
    {"blanks around names", "  [ OPERATING STATUS ]  \n\t VOLUME  = 25 \n", "OPERATING STATUS",
     "VOLUME", "20", 40, "25"},
    {"blanks around the requested name", "[A]\nKEY=1\n", " A ", " key ", "x", 40, "1"},
    {"absent key", "[OPERATING STATUS]\nLINE=3\n", "OPERATING STATUS", "VOLUME", "20", 40, "20"},
    {"absent section", "[OTHER]\nVOLUME=3\n", "OPERATING STATUS", "VOLUME", "20", 40, "20"},
    {"present empty value", "[S]\nVOLUME=\n", "S", "VOLUME", "20", 40, ""},
    {"value keeps inner blanks and '='", "[S]\nK=a b=c\n", "S", "K", "", 40, "a b=c"},
    {"value case kept", "[S]\nK=usb\n", "S", "K", "", 40, "usb"},
    {"39-character cut", nullptr, "S", "K", "", 40, k50.substr(0, 39)},
    {"63-character cut", nullptr, "S", "K", "", 64, k50.substr(0, 50)},
    {"default is cut too", "", "S", "K", "12345678901234567890123456789012345678901234567890", 40,
     k50.substr(0, 39)},
    {"first duplicate key", "[S]\nK=1\nK=2\n", "S", "K", "", 40, "1"},
    {"first of duplicate keys across sections", "[S]\nA=1\n[T]\n[s]\nA=2\nB=3\n", "S", "A", "", 40,
     "1"},
    {"a repeated section still counts", "[S]\nA=1\n[T]\n[s]\nA=2\nB=3\n", "S", "B", "", 40, "3"},
    {"key before any section", "K=1\n[S]\n", "S", "K", "d", 40, "d"},
    {"comment line", "[S]\n;K=1\n", "S", "K", "d", 40, "d"},
    {"line without '='", "[S]\nK\n", "S", "K", "d", 40, "d"},
    {"CR LF line ends", "[S]\r\nK=abc\r\n", "S", "K", "", 40, "abc"},
    {"last line without an end", "[S]\nK=abc", "S", "K", "", 40, "abc"},
    {"byte-order mark before the first header", "\xEF\xBB\xBF[S]\nK=bom\n", "S", "K", "", 40,
     "bom"},
    {"header needs ']'", "[S]\n[T\nK=1\n", "S", "K", "", 40, "1"},
    {"lone CR line ends", "[S]\rA=1\rK=abc\r", "S", "K", "", 40, "abc"},
    {"lone CR after blanks ends the value", "[S]\nK=/dev/ttyUSB0 \r", "S", "K", "", 40,
     "/dev/ttyUSB0"},
    {"CR CR LF is a lone CR and a CR LF", "[S]\r\r\nK=1 \r\r\n", "S", "K", "", 40, "1"},
};

TEST(ProfileStoreRead, Semantics) {
    for (const ReadCase& c : kReadCases) {
        const QByteArray file = c.file ? B(c.file) : QByteArray("[S]\nK=") + k50.c_str() + "\n";
        const CProfileStore store = FromText(file);
        EXPECT_EQ(store.Read(c.section, c.key, c.def, c.capacity), c.expected) << c.what;
    }
}

TEST(ProfileStoreRead, CutNeverSplitsAUtf8Sequence) {
    // 38 ASCII bytes, then a two-byte character straddling the 39-byte limit.
    const std::string value = std::string(38, 'a') + "\xC3\xA9" + "z";
    // Byte 39 would be the first half of the two-byte character, so the cut has to step back to 38
    // bytes instead of returning a broken sequence.
    const CProfileStore store = FromText(QByteArray("[S]\nK=") + value.c_str() + "\n");
    EXPECT_EQ(store.Read("S", "K", ""), std::string(38, 'a'));
}

TEST(ProfileStoreRead, NulEndsTheValue) {
    // The explicit length carries the bytes beyond the embedded zero into the store. The value
    // ends at that zero, yet the line runs on to its line end, so L is still found.
    const CProfileStore store = FromText(QByteArray("[S]\nK=ab\0cd\nL=2\n", 17));
    EXPECT_EQ(store.Read("S", "K", ""), "ab");
    EXPECT_EQ(store.Read("S", "L", ""), "2");
}

struct WriteCase {
    const char* what;
    const char* before;
    // Section, key and value, applied in this order to one store; a later write may build on a
    // section that an earlier one created.
    std::vector<std::array<const char*, 3>> writes;
    const char* after;
};

// A replaced line keeps what stands up to the value and loses blanks after it: "  k =  old  "
// becomes "  k =  new". An added line takes the line end the file already uses, and goes right
// after the section's last key, before a blank line that separates sections. A value stops at its
// first line break, so text after it cannot add a header or key of its own.
const std::vector<WriteCase> kWriteCases = {
    {"new file",
     "",
     {{"S", "K", "1"}, {"S", "L", "2"}, {"T", "M", "3"}},
     "[S]\nK=1\nL=2\n[T]\nM=3\n"},
    {"replace keeps every other line",
     "; my radio\n[S]\nUNKNOWN=7\nK=1\n\n; end\n[T]\nX=y\n",
     {{"S", "K", "22"}},
     "; my radio\n[S]\nUNKNOWN=7\nK=22\n\n; end\n[T]\nX=y\n"},
    {"replace keeps the file's key spelling and blanks",
     "[s]\n  k =  old  \n",
     {{"S", "K", "new"}},
     "[s]\n  k =  new\n"},
    {"new key after the section's last key",
     "[S]\nA=1\n\n[T]\nB=2\n",
     {{"S", "C", "3"}},
     "[S]\nA=1\nC=3\n\n[T]\nB=2\n"},
    {"CR LF kept and used for new lines",
     "[S]\r\nA=1\r\n",
     {{"S", "B", "2"}, {"T", "C", "3"}},
     "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n"},
    {"last line without an end gets one", "[S]\nA=1", {{"S", "B", "2"}}, "[S]\nA=1\nB=2\n"},
    {"lone CR kept and used for new lines",
     "[PREFERENCE]\rTavro FUNCTION KEY 1=n \r",
     {{"PREFERENCE", "Tavro FUNCTION KEY 1", "n"}, {"T", "C", "3"}},
     "[PREFERENCE]\rTavro FUNCTION KEY 1=n\r[T]\rC=3\r"},
    {"new section after an unterminated line",
     "[S]\nA=1",
     {{"T", "B", "2"}},
     "[S]\nA=1\n[T]\nB=2\n"},
    {"a value is one line", "[S]\nA=1\n", {{"S", "A", "x\r\n[EVIL]\nB=1"}}, "[S]\nA=x\n"},
    {"same value changes nothing", "[S]\nA = 1\n", {{"S", "A", "1"}}, "[S]\nA = 1\n"},
    {"empty value", "[S]\nA=1\n", {{"S", "A", ""}}, "[S]\nA=\n"},
    {"repeated section: the key where it is, new keys in the first",
     "[S]\nA=1\n[T]\n[S]\nB=2\n",
     {{"S", "B", "3"}, {"S", "C", "4"}},
     "[S]\nA=1\nC=4\n[T]\n[S]\nB=3\n"},
};

TEST(ProfileStoreWrite, KeepsEveryOtherLine) {
    for (const WriteCase& c : kWriteCases) {
        CProfileStore store = FromText(B(c.before));
        for (const auto& w : c.writes)
            store.Write(w[0], w[1], w[2]);
        EXPECT_EQ(store.Serialize(), B(c.after)) << c.what;
        for (const auto& w : c.writes) {
            const CProfileStore reread = FromText(store.Serialize());
            // Contains tells a key with an empty value from an absent one, which the "empty value"
            // case needs; Read with an empty default would give the same answer for both.
            EXPECT_TRUE(reread.Contains(w[0], w[1])) << c.what;
        }
    }
}

TEST(ProfileStoreWrite, WrittenValueReadsBack) {
    CProfileStore store = FromText("[S]\nA=1\n");
    // Lower-case names must reach the existing [S] and A, not add a second pair.
    store.Write("s", "a", "2");
    store.Write("S", "NEW", "3");
    EXPECT_EQ(store.Read("S", "A", ""), "2");
    EXPECT_EQ(store.Read("S", "NEW", ""), "3");
    EXPECT_TRUE(store.Modified());
}

TEST(ProfileStoreBytes, AnyBytesLoadAndSurviveUnchanged) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    QRandomGenerator rng(1234);
    std::vector<QByteArray> inputs;
    for (int n = 0; n < 50; ++n) {
        QByteArray junk(static_cast<int>(rng.bounded(4000)), '\0');
        for (char& c : junk)
            c = static_cast<char>(rng.bounded(256));
        inputs.push_back(junk);
    }
    inputs.push_back(QByteArray(200000, 'x'));                           // one huge line
    inputs.push_back(QByteArray("[S]\nK=") + QByteArray(100000, '\0'));  // NULs
    inputs.push_back(QByteArray(5000, '['));
    inputs.push_back(QByteArray(5000, '\n'));
    inputs.push_back(QByteArray(5000, '\r'));
    for (const QByteArray& in : inputs) {
        CProfileStore store = FromText(in);
        // Compared before the write, since loading alone must not normalise line ends, blanks or
        // zero bytes.
        EXPECT_EQ(store.Serialize(), in);
        (void)store.Read("S", "K", "d");
        // In most inputs neither section nor key can be expected, so the write has to add both
        // after whatever bytes come last, even an unterminated line, and still parse on a fresh
        // load.
        store.Write("S", "K", "v");
        EXPECT_EQ(FromText(store.Serialize()).Read("S", "K", ""), "v");
    }
}

class ProfileStoreFile : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files; the
    // directory is removed with the fixture.
    QTemporaryDir dir;
    QString Path(const char* name = "varnel.ini") const { return dir.filePath(name); }
};

TEST_F(ProfileStoreFile, MissingFileGivesDefaultsAndIsCreated) {
    CProfileStore store;
    // Missing is a usable state: reads fall back to defaults and Flush may create the file, unlike
    // after Unreadable.
    EXPECT_EQ(store.Load(Path()), CProfileStore::LoadResult::Missing);
    EXPECT_EQ(store.Read("S", "K", "def"), "def");
    store.Write("S", "K", "1");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFile(Path()), B("[S]\nK=1\n"));
}

TEST_F(ProfileStoreFile, FlushReplacesTheFileInOneStep) {
    ASSERT_TRUE(WriteFile(Path(), "[S]\r\nK=1\r\nOTHER=x\r\n"));
    CProfileStore store;
    ASSERT_EQ(store.Load(Path()), CProfileStore::LoadResult::Loaded);
    store.Write("S", "K", "2");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFile(Path()), B("[S]\r\nK=2\r\nOTHER=x\r\n"));
    // No temporary files left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"varnel.ini"});
}

TEST_F(ProfileStoreFile, UnwritableDirectoryKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    ASSERT_TRUE(WriteFile(Path(), "[S]\nK=1\n"));
    CProfileStore store;
    ASSERT_EQ(store.Load(Path()), CProfileStore::LoadResult::Loaded);
    store.Write("S", "K", "2");
    // The file itself stays writable and only its directory is closed. Flush must therefore fail
    // because it cannot put a new file there, instead of falling back to overwriting the old one
    // in place.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(store.Flush());
    // Write permission has to come back before the fixture ends, or QTemporaryDir could not delete
    // the file inside.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadFile(Path()), B("[S]\nK=1\n"));
}

TEST_F(ProfileStoreFile, DirectoryThatTakesNoNewFileKeepsTheOldOne) {
    // Even root cannot create a file in /proc, so the atomic replace must fail cleanly.
    const QString path = "/proc/version";
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no /proc";
    CProfileStore store;
    // Files in /proc report a size of zero although they have content, so a load that relied on
    // the reported size would get nothing.
    ASSERT_EQ(store.Load(path), CProfileStore::LoadResult::Loaded);
    const QByteArray before = store.Serialize();
    store.Write("S", "K", "1");
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ProfileStoreFile, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    // A directory in place of the file cannot be read on any account.
    ASSERT_TRUE(QDir(dir.path()).mkdir("varnel.ini"));
    CProfileStore store;
    EXPECT_EQ(store.Load(Path()), CProfileStore::LoadResult::Unreadable);
    EXPECT_EQ(store.LoadError(), "is a folder");
    EXPECT_EQ(store.Read("S", "K", "def"), "def");
    // Writing in memory is still accepted after a failed load; the refusal comes at Flush, with
    // the load's reason in LastError.
    store.Write("S", "K", "1");
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.LastError().contains("could not be read (is a folder)"))
        << store.LastError().toStdString();
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(ProfileStoreFile, ALinkWithNoFileBehindItIsWrittenThrough) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    // The link's folder exists but its target file does not, so Load reports Missing. Flush must
    // create the target and leave the link a link, not replace it with a plain file.
    ASSERT_TRUE(QFile::link(Path("elsewhere/varnel.ini"), Path()));
    CProfileStore store;
    EXPECT_EQ(store.Load(Path()), CProfileStore::LoadResult::Missing);
    store.Write("S", "K", "1");
    ASSERT_TRUE(store.Flush()) << store.LastError().toStdString();
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(ReadFile(Path("elsewhere/varnel.ini")), B("[S]\nK=1\n"));
}

TEST_F(ProfileStoreFile, OversizedFileIsNeitherLoadedNorReplaced) {
    QByteArray big = "[S]\nK=1\n";
    // Eight bytes of valid text plus kMaxFileBytes of filler puts the file eight bytes over the
    // limit. The valid start matters: K reading as "def" shows that no part of it was kept.
    big.append(QByteArray(CProfileStore::kMaxFileBytes, 'x'));
    ASSERT_TRUE(WriteFile(Path(), big));
    CProfileStore store;
    EXPECT_EQ(store.Load(Path()), CProfileStore::LoadResult::Unreadable);
    EXPECT_EQ(store.Read("S", "K", "def"), "def");
    // Refused even though nothing was written, so the failed load alone blocks saving.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(QFileInfo(Path()).size(), big.size());
}

}  // namespace
