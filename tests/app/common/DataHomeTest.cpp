// The program's data folder for desktop starts: where it is, what a first start makes
// there, and that an existing settings file is left alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/common/DataHome.h"

namespace {

// Gives a marker text when the file cannot be opened, so that a missing file and an empty one
// compare differently.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The working folder and the environment belong to the whole process and the tests change both, so
// their values are saved before each test.
class DataHomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        before = QDir::currentPath();
        savedHome = qgetenv("VARNEL_HOME");
        savedXdg = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        // The working folder has to leave the temporary directory before tmp is destroyed and
        // removes it.
        QDir::setCurrent(before);
        qputenv("VARNEL_HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedXdg);
    }
    QTemporaryDir tmp;
    QString before;
    QByteArray savedHome, savedXdg;
};

TEST_F(DataHomeTest, DirectoryFollowsTheEnvironment) {
    // The doubled and the trailing slash must be gone from the result. VARNEL_HOME is taken as the
    // folder itself, while XDG_DATA_HOME gets "/varnel" added.
    qputenv("VARNEL_HOME", "/srv/radio//varnel/");
    EXPECT_EQ(datahome::Directory(), QStringLiteral("/srv/radio/varnel"));
    // The XDG cases need this variable out of the way, because it is the one that decides when
    // set.
    qunsetenv("VARNEL_HOME");
    qputenv("XDG_DATA_HOME", "/data/me");
    EXPECT_EQ(datahome::Directory(), QStringLiteral("/data/me/varnel"));
    qputenv("XDG_DATA_HOME", "relative/path");  // ignored, as the XDG rules say
    EXPECT_EQ(datahome::Directory(), QDir::homePath() + QStringLiteral("/.local/share/varnel"));
}

TEST_F(DataHomeTest, FirstStartMakesASettingsFileForTheVirtualReceiverOnlyOnce) {
    // Neither "a" nor "a/b" exists yet, so Enter has to make the parent folders too.
    const QString home = tmp.filePath(QStringLiteral("a/b/varnel"));
    const auto first = datahome::Enter(home);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_TRUE(first.createdSettings);
    // The temporary path may run through a symbolic link, so the canonical form is compared with
    // the working folder.
    EXPECT_EQ(QDir::currentPath(), QDir(home).canonicalPath());
    EXPECT_EQ(Contents(home + QStringLiteral("/varnel.ini")),
              QByteArray("[INTERFACE]\nCOMPORT=SIM\n"));

    // A configured receiver stays configured.
    QFile ini(home + QStringLiteral("/varnel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[INTERFACE]\nCOMPORT=/dev/ttyUSB0\n");
    ini.close();
    // Start from the old folder again, as a second start of the program would.
    QDir::setCurrent(before);
    const auto again = datahome::Enter(home);
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.createdSettings);
    EXPECT_EQ(Contents(home + QStringLiteral("/varnel.ini")),
              QByteArray("[INTERFACE]\nCOMPORT=/dev/ttyUSB0\n"));
    EXPECT_TRUE(datahome::FirstStartNotice(home).contains(home + QStringLiteral("/varnel.ini")));
    EXPECT_TRUE(datahome::FirstStartNotice(home).contains(QStringLiteral("COMPORT=")));
}

TEST_F(DataHomeTest, AFolderThatCannotBeMadeIsReportedAndTheWorkingFolderStays) {
    // A plain file stands where a parent folder is needed, which makes creation fail whatever
    // rights the user has.
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto result = datahome::Enter(tmp.filePath(QStringLiteral("file/varnel")));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(DataHome, AFolderAfterHomeIsAMistakeButQtsOwnOptionsAreNot) {
    struct Case {
        const char* next;
        bool stray;
    } cases[] = {{nullptr, false},      {"", false},          {"-platform", false},
                 {"--headless", false}, {"/srv/radio", true}, {"radio", true}};
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(datahome::StrayHomeFolder(c.next, &message), c.stray) << (c.next ? c.next : "-");
        if (c.stray) {
            // The message must offer the right form with the given folder, for example
            // "VARNEL_HOME=radio".
            EXPECT_NE(message.find(std::string("VARNEL_HOME=") + c.next), std::string::npos);
        }
    }
}

}  // namespace
