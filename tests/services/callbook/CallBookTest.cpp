/*
 * Tests how call book records are decoded into lines, how a path field becomes a database
 * location, and how the lookup library is found, loaded and called. The record tests work on plain
 * byte strings. The library tests load fake hamcall.so builds from folders under
 * FAKE_CALLBOOK_DIR, and FakeSymbol reaches into the loaded "good" one to see what really arrived
 * there. The loading test changes the working directory of the whole process and puts it back at
 * its end.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "services/callbook/CallBookLibrary.h"
#include "services/callbook/CallBookRecord.h"

namespace {

using callbook::CallBookLibrary;
using callbook::DecodeRecord;
using Kind = callbook::LookupResult::Kind;

std::vector<std::string> Lines(const std::string& record) {
    return DecodeRecord(record).lines;
}

// ---- records ----

TEST(CallBookRecord, FullRecordGivesTheFourLines) {
    // The literals are split because a hex escape takes in every hex digit after it: "\xB6E" would
    // be read as one oversized character. The text after \xBB must not show up in any line, and
    // the blank after the call is kept, which gives two blanks before the dash.
    const std::string record =
        "W1AW \xB6"
        "E\xB8"
        "HIRAM\xB9"
        "PERCY\xBA"
        "MAXIM\xBB"
        "junk\xBC"
        "225 MAIN ST.\xBF"
        "NEWINGTON\xC0"
        "CT\xC1"
        "06111";
    EXPECT_EQ(DecodeRecord(record).callSign, "W1AW ");
    EXPECT_EQ(Lines(record), (std::vector<std::string>{"W1AW  - Extra Class", "HIRAM PERCY MAXIM",
                                                       "225 MAIN ST.", "NEWINGTON, CT  06111"}));
}

TEST(CallBookRecord, StatusClassAndMissingFields) {
    struct Case {
        const char* what;
        std::string record;
        std::vector<std::string> lines;
    };
    // Missing fields leave their separators behind: the name line keeps the two blanks between its
    // three parts, and the last line keeps ", " and the two blanks before the ZIP code, hence ",
    // ". Status lines come before the record's own lines, except that status X gives one line in
    // all.
    const Case cases[] = {
        {"status QC: silent key, club call, then the record",
         "K1XX\xB7QC\xB6G\xB8"
         "A",
         {"Silent Key", "Club Call", "K1XX - General Class", "A  ", "", ",   "}},
        {"status X: one line, call and name part 3",
         "K1XX\xB7X\xBA"
         "SMITH\xBC"
         "MAIN",
         {"K1XX SMITH"}},
        {"status letters outside the set and deletions",
         "K1XX\xB7-DLIAMRVZ!",
         {"No Longer In Database", "FCC Deletion", "Requested Deletion", "K1XX ", "  ", "",
          ",   "}},
        {"class Z leaves the call and one blank", "K1XX\xB6Z", {"K1XX ", "  ", "", ",   "}},
        {"a marker right after a marker is an empty field; the last occurrence wins",
         "K1XX\xB8OLD\xB8\xB9"
         "B",
         {"K1XX ", " B ", "", ",   "}},
        {"marker bytes are never letters, and a zero byte ends the record",
         std::string("K1XX\xBC\xB6T") + '\0' + "\xB8HIDDEN",
         {"K1XX - Technician Class", "  ", "", ",   "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.record), c.lines) << c.what;
    }
}

TEST(CallBookRecord, AnyBytesDecodeWithoutFault) {
    std::string record;
    // Runs through the twelve marker bytes 0xB6 to 0xC1 again and again, so every field is empty;
    // the first byte is already a marker, which leaves no call sign. The four lines are still
    // given.
    for (int i = 0; i < 2047; ++i) {
        record.push_back(static_cast<char>(0xB6 + i % 12));
    }
    const callbook::DecodedRecord decoded = DecodeRecord(record);
    EXPECT_TRUE(decoded.callSign.empty());
    EXPECT_EQ(decoded.lines.size(), 4u);
}

// ---- location and call ----

TEST(CallBookLibrary, DatabaseLocationFromThePathField) {
    // A bare drive or an empty field gets "\ham0\" added, while a field that already ends in a
    // separator stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"D:", "D:\\ham0\\"},
        {"E:\\CALLBOOK\\", "E:\\CALLBOOK\\"},
        {"", "\\ham0\\"},
        {"/srv/callbook/", "/srv/callbook/"},  // a folder of this system passes unchanged
    };
    for (const auto& [field, location] : cases) {
        EXPECT_EQ(callbook::DatabaseLocation(QString::fromLatin1(field)),
                  QString::fromLatin1(location))
            << field;
    }
}

// ---- the library ----

QString FakeDir(const char* which) {
    // FAKE_CALLBOOK_DIR must be defined as a string literal, since it is joined to "/" at compile
    // time.
    return QStringLiteral(FAKE_CALLBOOK_DIR "/") + QString::fromLatin1(which);
}

// Looks up a function of the fake library by name. The caller gives the pointer type, which
// nothing checks against the real function, and must test the result for null.
template <typename T>
T FakeSymbol(const char* name) {
    const QByteArray path = QFile::encodeName(FakeDir("good") + QStringLiteral("/hamcall.so"));
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so the symbols
    // belong to the same copy that CallBookLibrary calls and share its recorded state.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<T>(dlsym(handle, name)) : nullptr;
}

class CallBookLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The missing folder comes first, so the search has to go on past it to reach the good
        // one.
        library.Load(QString(), {FakeDir("missing"), FakeDir("good")});
        ASSERT_TRUE(library.Ready()) << library.Message().toStdString();
    }
    CallBookLibrary library;
};

TEST_F(CallBookLibraryTest, ResultsOfTheLibrary) {
    struct Case {
        const char* call;
        Kind kind;
        size_t recordSize;
    };
    // A recordSize of 0 means the size is not checked. EDGE shows that a record of 2047 bytes is
    // still accepted.
    const Case cases[] = {
        {"W1AW", Kind::Found, 0},     {"NOCALL", Kind::NotFound, 0}, {"NODB", Kind::NoDatabase, 0},
        {"IDX", Kind::IndexError, 0}, {"MEM", Kind::MemoryError, 0}, {"ODD", Kind::Refused, 0},
        {"EDGE", Kind::Found, 2047},  {"BIG", Kind::Refused, 0},     {"HUGE", Kind::Refused, 0},
    };
    for (const Case& c : cases) {
        const callbook::LookupResult r =
            library.Lookup(QStringLiteral("D:\\ham0\\"), QString::fromLatin1(c.call));
        EXPECT_EQ(r.kind, c.kind) << c.call;
        if (c.kind == Kind::Refused) {
            EXPECT_FALSE(r.message.isEmpty()) << c.call;
        }
        if (c.recordSize) {
            EXPECT_EQ(r.record.size(), c.recordSize) << c.call;
        }
    }
    const callbook::LookupResult found =
        library.Lookup(QStringLiteral("/srv/callbook/"), QStringLiteral("W1AW"));
    EXPECT_EQ(DecodeRecord(found.record).lines,
              (std::vector<std::string>{"Club Call", "W1AW - Extra Class", "HIRAM PERCY MAXIM",
                                        "225 MAIN ST", "NEWINGTON, CT  06111"}));
    // Asked for after the lookup, so the two functions report the location and call of that last
    // lookup, which must have arrived unchanged.
    auto lastLocation = FakeSymbol<const char* (*)()>("FakeLastLocation");
    auto lastCall = FakeSymbol<const char* (*)()>("FakeLastCall");
    ASSERT_TRUE(lastLocation && lastCall);
    EXPECT_STREQ(lastLocation(), "/srv/callbook/");
    EXPECT_STREQ(lastCall(), "W1AW");
}

TEST_F(CallBookLibraryTest, OverLongOrOddInputNeverReachesTheLibrary) {
    auto calls = FakeSymbol<int (*)()>("FakeCallCount");
    ASSERT_TRUE(calls);
    // Only the difference matters: the library may have stayed loaded since an earlier test, with
    // its count above zero.
    const int before = calls();
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('p'));
    // One reason for refusal in each row: a location of 301 characters, a call of 16, an empty
    // call, and a call with a percent sign.
    const std::pair<QString, QString> refused[] = {
        {longPath, QStringLiteral("W1AW")},
        {QStringLiteral("D:\\ham0\\"), QString(16, QLatin1Char('K'))},
        {QStringLiteral("D:\\ham0\\"), QString()},
        {QStringLiteral("D:\\ham0\\"), QStringLiteral("W1AW%s")},
    };
    for (const auto& [location, call] : refused) {
        const callbook::LookupResult r = library.Lookup(location, call);
        EXPECT_EQ(r.kind, Kind::Refused) << call.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
    }
    EXPECT_EQ(calls(), before);
    // The longest accepted values, 255 characters of location and 15 of call, do get through: the
    // answer is NotFound, not Refused.
    EXPECT_EQ(library.Lookup(QString(255, QLatin1Char('/')), QString(15, QLatin1Char('K'))).kind,
              Kind::NotFound);
}

TEST(CallBookLoading, OnlyByAbsolutePathAndWithTheEntryPoint) {
    // A decoy library in the working directory is never loaded, whatever the search.
    QTemporaryDir cwd;
    // The working directory belongs to the whole process, so it is kept here and restored at the
    // end, before cwd removes its folder.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    ASSERT_TRUE(QFile::copy(FakeDir("decoy") + QStringLiteral("/hamcall.so"),
                            cwd.filePath(QStringLiteral("hamcall.so"))));
    struct Case {
        const char* what;
        QString configured;
        std::vector<QString> dirs;
        CallBookLibrary::State state;
    };
    QFile junk(cwd.filePath(QStringLiteral("junk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // The first two rows could reach the decoy just copied into the working directory if relative
    // paths were followed. A configured path may name the file itself or a folder holding it; the
    // parent of "good" is a folder too, but ends as NotFound.
    const Case cases[] = {
        {"relative directories are skipped",
         QString(),
         {QStringLiteral("."), QString()},
         CallBookLibrary::State::NotFound},
        {"a relative configured path is refused",
         QStringLiteral("./hamcall.so"),
         {},
         CallBookLibrary::State::NotFound},
        {"a library without the entry point",
         FakeDir("noentry") + QStringLiteral("/hamcall.so"),
         {},
         CallBookLibrary::State::NoEntryPoint},
        {"a file that is no library",
         cwd.filePath(QStringLiteral("junk.so")),
         {},
         CallBookLibrary::State::LoadFailed},
        {"a directory is not a library",
         FakeDir("good") + QStringLiteral("/.."),
         {},
         CallBookLibrary::State::NotFound},
        {"a configured directory holding the library",
         FakeDir("good"),
         {},
         CallBookLibrary::State::Ready},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no state or message is carried over from the one before.
        CallBookLibrary library;
        library.Load(c.configured, c.dirs);
        EXPECT_EQ(library.state(), c.state) << c.what;
        // A message must be there exactly when the library is not ready.
        EXPECT_EQ(library.Ready(), library.Message().isEmpty()) << c.what;
    }
    // The test takes a file of this name in the working directory as the sign that the decoy was
    // loaded in one of the cases above.
    EXPECT_FALSE(QFile::exists(cwd.filePath(QStringLiteral("decoy-loaded"))));
    QDir::setCurrent(old);
}

}  // namespace
