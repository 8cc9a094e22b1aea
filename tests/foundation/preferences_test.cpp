/*
 * Exercises ZNT_Preferences as a typed key store kept in XML files under its Folder(). Values are
 * set by kind and read back with a default. Save writes them through the TransportableDictionary
 * encoding, and Load replaces the whole store. The fixture resets the store before each test, and
 * calling SetUp() mid-test clears it again, so a following Load proves what actually reached disk.
 * The tests cover defaults, kind checks, round trips, damaged input, failed writes and entries
 * this code cannot write back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/Exceptions.h"
#include "foundation/TransportManager.h"
#include "foundation/TransportableDictionary.h"
#include "foundation/ZNT_Preferences.h"
#include "support/FileSizeLimit.h"
#include "support/PreferencesReset.h"

namespace {

class Preferences : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetPreferences(); }

  static QString PathOf(const QString& name) { return ZNT_Preferences::Folder() + "/" + name; }

  // ASSERT_TRUE in a helper only returns from this void function, so a failed open skips the write
  // but does not stop the calling test.
  static void WriteFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(ZNT_Preferences::Folder());
    QFile file(PathOf(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  static QByteArray ReadFile(const QString& name) {
    QFile file(PathOf(name));
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The keys of the dictionary that a saved file holds.
  static QStringList SavedKeys(const QString& name) {
    // Decodes the saved bytes as the store itself would. A root that is not a dictionary yields
    // the marker list, so any key comparison fails visibly. Keys come back in the dictionary's
    // index order.
    const auto dict = std::dynamic_pointer_cast<TransportableDictionary>(
        TransportManager::DecodeTransportableItem(TransportManager::ParseXML(ReadFile(name))));
    if (!dict) return {"<no dictionary>"};
    QStringList keys;
    for (int i = 0; i < dict->Count(); ++i) keys << dict->Key(i);
    return keys;
  }
};

TEST_F(Preferences, MissingKeysGiveTheDefaultAndSaveWritesOnlyWhatWasAssigned) {
  // Nothing has been assigned yet, so each read returns its default and the first Save writes a
  // dictionary with no keys. The empty saved list also shows that reading a missing key does not
  // add it.
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 17), 17);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue("DoNotShowGettingStarted", true));
  EXPECT_EQ(ZNT_Preferences::StringValue("name", "fallback"), "fallback");
  ZNT_Preferences::Save("empty.xml");
  EXPECT_EQ(SavedKeys("empty.xml"), QStringList());

  ZNT_Preferences::setIntegerValue("winManager/Width", 850);
  ZNT_Preferences::Save("one.xml");
  EXPECT_EQ(SavedKeys("one.xml"), QStringList({"winManager/Width"}));
}

// An integer under a key is invisible to the boolean and string readers, which return their
// defaults. Setting a boolean under the same key replaces the integer, so the integer reader then
// gives its default -9.
TEST_F(Preferences, KindsAreNeverConverted) {
  ZNT_Preferences::setIntegerValue("k", 1);
  EXPECT_FALSE(ZNT_Preferences::BooleanValue("k", false));
  EXPECT_EQ(ZNT_Preferences::StringValue("k", "d"), "d");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("k", 0), 1);

  ZNT_Preferences::setBooleanValue("k", true);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue("k", false));
  EXPECT_EQ(ZNT_Preferences::IntegerValue("k", -9), -9);
}

TEST_F(Preferences, SaveAndLoadRoundTrip) {
  ZNT_Preferences::setIntegerValue("winManager/Left", -20);
  // The largest int must survive the text form. The string value holds XML special characters and
  // a newline that must be escaped and restored.
  ZNT_Preferences::setIntegerValue("winManager/PreviewSplit", 2147483647);
  ZNT_Preferences::setBooleanValue("DoNotShowGettingStarted", true);
  ZNT_Preferences::setStringValue("empty", "");
  ZNT_Preferences::setStringValue("text", "a < b & c\nnext line");
  ZNT_Preferences::Save("org.sheafwell.Sheafwell.xml");

  // Clearing the store before Load shows the values come from the file, not from memory.
  SetUp();
  ZNT_Preferences::Load("org.sheafwell.Sheafwell.xml");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 0), -20);
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/PreviewSplit", 0), 2147483647);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue("DoNotShowGettingStarted", false));
  EXPECT_EQ(ZNT_Preferences::StringValue("empty", "d"), "");
  EXPECT_EQ(ZNT_Preferences::StringValue("text", ""), "a < b & c\nnext line");
}

// After the reset nothing has been assigned, so there is no tree and Save must leave an existing
// file untouched.
TEST_F(Preferences, SaveWithoutATreeLeavesTheFileAlone) {
  WriteFile("kept.xml", "old content");
  ZNT_Preferences::Save("kept.xml");
  EXPECT_EQ(ReadFile("kept.xml"), "old content");
}

// A missing file keeps the current values, while a readable file replaces them: "before" falls
// back to its default 0.
TEST_F(Preferences, LoadOfAMissingFileKeepsTheTreeAndLoadOfAFileReplacesIt) {
  ZNT_Preferences::setIntegerValue("before", 5);
  ZNT_Preferences::Load("no-such-file.xml");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("before", 0), 5);

  WriteFile("other.xml",
            "<TransportableItem><dictionary><item><key>other</key><integer>8</integer></item>"
            "</dictionary></TransportableItem>");
  ZNT_Preferences::Load("other.xml");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("before", 0), 0);
  EXPECT_EQ(ZNT_Preferences::IntegerValue("other", 0), 8);
}

TEST_F(Preferences, DamagedFilesLoadAsAnEmptyStore) {
  const QByteArray valid =
      "<TransportableItem><dictionary><item><key>winManager/Left</key><integer>40</integer>"
      "</item></dictionary></TransportableItem>";
  // Each case follows a valid load of Left = 40, so reading 0 afterwards proves the damaged load
  // cleared the store instead of keeping the old tree. The cases range from bytes that are not XML
  // to 6000 nested arrays, and none may throw. A later Save must hold only the newly set key.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"truncated", valid.left(valid.size() / 2)},
      {"not XML", QByteArray("\x00\x01\xff binary", 10)},
      {"empty file", ""},
      {"root holds an unknown element", "<TransportableItem><window/></TransportableItem>"},
      {"root holds no dictionary", "<TransportableItem><integer>1</integer></TransportableItem>"},
      {"empty root", "<TransportableItem/>"},
      {"item without a key",
       "<TransportableItem><dictionary><item><integer>1</integer></item></dictionary>"
       "</TransportableItem>"},
      {"nested thousands deep",
       "<TransportableItem><dictionary><item><key>k</key>" + QByteArray("<array>").repeated(6000) +
           QByteArray("</array>").repeated(6000) + "</item></dictionary></TransportableItem>"},
      {"colour of two parts",
       "<TransportableItem><dictionary><item><key>c</key><color>1,2</color></item></dictionary>"
       "</TransportableItem>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("good.xml", valid);
    ZNT_Preferences::Load("good.xml");
    ASSERT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 0), 40);

    WriteFile("damaged.xml", c.bytes);
    EXPECT_NO_THROW(ZNT_Preferences::Load("damaged.xml"));
    EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 0), 0);

    ZNT_Preferences::setBooleanValue("since", true);
    ZNT_Preferences::Save("damaged.xml");
    EXPECT_EQ(SavedKeys("damaged.xml"), QStringList({"since"}));
  }

  // A file that cannot be read at all: a folder of that name.
  QDir().mkpath(PathOf("folder.xml"));
  // A folder named like the file cannot be read as one and must clear the store the same way.
  EXPECT_NO_THROW(ZNT_Preferences::Load("folder.xml"));
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 0), 0);
}

using testsupport::FileSizeLimit;

TEST_F(Preferences, FailedSaveRaisesAndKeepsTheOldFile) {
  WriteFile("target.xml", "old content");
  ZNT_Preferences::setIntegerValue("k", 1);
  {
    // While fullDisk lives, the save fails as on a full disk and must report kDiskFull. The old
    // content must remain, and the entryList check shows no side file starting with target.xml is
    // left behind.
    const FileSizeLimit fullDisk(16);
    try {
      ZNT_Preferences::Save("target.xml");
      ADD_FAILURE() << "saved on a full disk";
    } catch (const IOException& e) {
      // Told as a full disk, not offered as a bug report.
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDiskFull) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(ReadFile("target.xml"), "old content");
  EXPECT_EQ(QDir(ZNT_Preferences::Folder()).entryList({"target.xml*"}, QDir::Files),
            QStringList({"target.xml"}));

  // A place that cannot take a file.
  QDir().mkpath(PathOf("taken.xml"));
  // A folder at the target path makes the save fail with kProgramError; the folder must survive
  // and no stray file starting with taken.xml may remain.
  try {
    ZNT_Preferences::Save("taken.xml");
    ADD_FAILURE() << "saved in place of a folder";
  } catch (const IOException& e) {
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kProgramError);
  }
  EXPECT_TRUE(QFileInfo(PathOf("taken.xml")).isDir());
  EXPECT_EQ(QDir(ZNT_Preferences::Folder()).entryList({"taken.xml*"}, QDir::Files), QStringList());
}

// A file from a newer version may hold kinds this one does not know, and a
// file value may hold no file; neither stops the store from being saved.
TEST_F(Preferences, FileWithEntriesThisVersionCannotWriteStillSaves) {
  // The file holds vectors and empty file elements, which this code reads but cannot write back,
  // next to an ordinary integer.
  WriteFile("newer.xml",
            "<TransportableItem><dictionary>"
            "<item><key>list</key><array><string>a</string><vector>1 2</vector><file/></array></item>"
            "<item><key>f</key><file/></item>"
            "<item><key>shape</key><vector>3 4</vector></item>"
            "<item><key>winManager/Left</key><integer>40</integer></item>"
            "</dictionary></TransportableItem>");
  ZNT_Preferences::Load("newer.xml");
  ZNT_Preferences::setBooleanValue("since", true);
  ASSERT_NO_THROW(ZNT_Preferences::Save("newer.xml"));
  // The top-level entries "f" and "shape" are dropped on save, while "list" is kept although it
  // holds such entries. The remaining keys come out in alphabetical order with the new "since"
  // among them.
  EXPECT_EQ(SavedKeys("newer.xml"), QStringList({"list", "since", "winManager/Left"}));

  SetUp();
  ZNT_Preferences::Load("newer.xml");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Left", 0), 40);
  EXPECT_TRUE(ZNT_Preferences::BooleanValue("since", false));
}

// One value holding a character XML cannot carry must not cost the others.
TEST_F(Preferences, AValueWithControlCharactersKeepsTheFileReadable) {
  // The key holds U+0001 and the value U+0000, neither of which XML 1.0 allows. After the reload
  // each is expected as U+FFFD, and the other key reads back as written.
  ZNT_Preferences::setStringValue(QString("key") + QChar(1), QString("nul") + QChar(0));
  ZNT_Preferences::setIntegerValue("winManager/Top", 12);
  ZNT_Preferences::Save("odd.xml");

  SetUp();
  ZNT_Preferences::Load("odd.xml");
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Top", 0), 12);
  EXPECT_EQ(ZNT_Preferences::StringValue(QString("key") + QChar(0xFFFD), ""),
            QString("nul") + QChar(0xFFFD));
}

}  // namespace
