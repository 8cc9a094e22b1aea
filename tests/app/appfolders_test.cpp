/*
 * Tests how AppFolders::DataFolder finds or makes the program's folder under the user data folder
 * named by XDG_DATA_HOME. Each test points that variable at a fresh temporary folder of its own.
 * The cases cover the first call making the folder, a later call leaving its files alone, a
 * missing parent being made, a parent that cannot be made giving an empty string, and a file or
 * dangling link in the folder's place raising ZNT_FileException.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/AppFolders.h"
#include "foundation/Exceptions.h"
#include "support/TestEnvironment.h"

namespace {

// Points the user's data folder somewhere of the test's own.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable's value is kept so that TearDown can put it back for the tests that follow.
    m_saved = qgetenv("XDG_DATA_HOME");
    m_base = testsupport::MakeTempFolder(QStringLiteral("share"));
    UseUserDataFolder(m_base);
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", m_saved); }

  static void UseUserDataFolder(const QString& path) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }

  QByteArray m_saved;
  QString m_base;
};

TEST_F(DataFolderTest, CreatesTheFolderOnceAndFindsItAfterwards) {
  const QString folder = AppFolders::DataFolder();
  EXPECT_EQ(folder, m_base + "/Sheafwell");
  ASSERT_TRUE(QFileInfo(folder).isDir());

  QFile kept(folder + "/pubmed_cookie.txt");
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();
  EXPECT_EQ(AppFolders::DataFolder(), folder);
  EXPECT_TRUE(kept.exists());
}

TEST_F(DataFolderTest, MakesAMissingUserDataFolder) {
  UseUserDataFolder(m_base + "/fresh/share");
  EXPECT_EQ(AppFolders::DataFolder(), m_base + "/fresh/share/Sheafwell");
  EXPECT_TRUE(QFileInfo(m_base + "/fresh/share/Sheafwell").isDir());
}

TEST_F(DataFolderTest, GivesNoFolderWhenTheUserDataFolderCannotBeMade) {
  // A plain file where a folder of the path must be makes m_base/file/share impossible to create.
  QFile blocker(m_base + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  UseUserDataFolder(m_base + "/file/share");
  EXPECT_EQ(AppFolders::DataFolder(), QString());
}

TEST_F(DataFolderTest, RaisesWhenItsFolderCannotBeCreated) {
  const QString folder = m_base + "/Sheafwell";
  {
    SCOPED_TRACE("a file in its place");
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(AppFolders::DataFolder(), ZNT_FileException);
    ASSERT_TRUE(file.remove());
  }
  {
    SCOPED_TRACE("a link to nowhere in its place");
    // QFile::link makes a symbolic link whose target does not exist, so the name is taken but is
    // no folder.
    ASSERT_TRUE(QFile::link(m_base + "/nowhere", folder));
    EXPECT_THROW(AppFolders::DataFolder(), ZNT_FileException);
  }
}

}  // namespace
