#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>


#include <algorithm>
#include <functional>
#include <vector>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/FileKeys.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/LetterCase.h"
#include "library/NamedByRows.h"
#include "library/RowsNaming.h"
#include "library/clsDocumentFiles.h"
#include "library_fixture.h"
#include "support/StatementCounter.h"
#include "support/TestEnvironment.h"

using namespace libtest;

namespace {

// The look-up of the names the rows hold, in any letter case, through the
// stored keys of the names, and the keys themselves: written with every
// name Sheafwell writes, missing or left stale by another SQLite program.
class RowsNamingTest : public LibraryTest {
 protected:
  // A row that Sheafwell writes with the name.
  int Row(const QString& name) {
    const DocumentPtr document = AddDocument({.title = name});
    document->setsFileName(name);
    document->Save();
    return document->ID();
  }
  // A row that another program writes with the name, as the sqlite3 shell
  // does: on a connection of its own, which knows nothing of the keys.
  static int ForeignRow(const QString& name) {
    SQLiteDatabase other(DataFile::LibraryFile());
    EXPECT_TRUE(other.Connect());
    ZNT_Database::SQLExecuteRaiseOnError(other, "INSERT INTO tblDocument(sFileName, sTitle) VALUES (?, 'foreign')",
                                         {name});
    return int(ZNT_Database::SQLSelectRaiseOnError(other, "SELECT max(id) FROM tblDocument").IdxField(1).toInt());
  }
  static void Foreign(const QString& sql, const QVariantList& values) {
    SQLiteDatabase other(DataFile::LibraryFile());
    ASSERT_TRUE(other.Connect());
    ZNT_Database::SQLExecuteRaiseOnError(other, sql, values);
  }
  // The key the row holds as SQLite holds it: its kind of value, and its text.
  static QString StoredKey(int id) {
    const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
        DataFile::Db(), "SELECT typeof(sFileKey), sFileKey FROM tblDocument WHERE id=?", {id});
    return rs.IdxField(1).toString() + ':' + rs.IdxField(2).toString();
  }
  static QVariant KeyOf(int id) {
    return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT sFileKey FROM tblDocument WHERE id=?", {id})
        .IdxField(1);
  }
  static std::vector<int> Ids(const QString& name) {
    std::vector<int> ids;
    for (const RowName& row : RowsNaming(name)) ids.push_back(row.id);
    return ids;
  }
};

// Each name is looked up through the index of the keys, whatever letter it
// begins with, in one statement: the rows of its key and (while the
// library changes) those without one, never the whole table.
TEST_F(RowsNamingTest, ANameIsLookedUpThroughTheIndexOfTheKeysWhateverItsLetters) {
  for (int i = 0; i < 50; ++i) Row(QStringLiteral("Ärzteblatt %1 Müller.pdf").arg(1950 + i));
  const char* const names[] = {"Nature 2009 Smith.pdf", "Ärzteblatt 2009 Müller.pdf", "Études 2009.pdf",
                               "Żywienie 2009.pdf",     "Журнал 2009 Иванов.pdf",     "Ελληνικά 2009.pdf",
                               "עברית 2009.pdf",        "العربية 2009.pdf",           "日本語 2009.pdf"};
  for (const char* utf8 : names) {
    const QString name = QString::fromUtf8(utf8);
    SCOPED_TRACE(name.toStdString());
    testsupport::StatementCounter statements(DataFile::Db().Handle());
    EXPECT_TRUE(RowsNaming(name).empty());
    const QStringList lookUps = statements.Runs().filter("tblDocument");
    ASSERT_EQ(lookUps.size(), 1) << lookUps.join('\n').toStdString();
    QStringList plan;
    for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "EXPLAIN QUERY PLAN " + lookUps.front(),
                                                            {LetterCase::Folded(name)});
         !rs.AtEnd(); rs.MoveNext()) {
      const QString step = rs.IdxField(4).toString();
      if (step.contains("tblDocument")) plan << step;
    }
    EXPECT_FALSE(plan.isEmpty());
    for (const QString& step : plan)
      EXPECT_EQ(step, "SEARCH tblDocument USING COVERING INDEX ixtblDocumentFileKey (sFileKey=?)");
  }
  EXPECT_EQ(Ids(QStringLiteral("ÄRZTEBLATT 1960 MÜLLER.PDF")).size(), 1u);
}

// One folding for everything: a row is found by a name exactly where
// LetterCase takes the two for one name, both ways, whether Sheafwell wrote
// the row with its key or another program without one.
TEST_F(RowsNamingTest, ARowIsFoundByANameWhereLetterCaseTakesThemForOneBothWays) {
  const struct {
    const char* held;
    const char* looked;
    bool same;
  } cases[] = {
      {"ſ 2009.pdf", "s 2009.pdf", true},
      {"s 2009.pdf", "ſ 2009.pdf", true},
      {"S 2009.pdf", "ſ 2009.pdf", true},
      {"\u212A 2009.pdf", "k 2009.pdf", true},
      {"K 2009.pdf", "\u212A 2009.pdf", true},
      {"Ärzteblatt 2009.pdf", "ärzteblatt 2009.PDF", true},
      {"Журнал 2009.pdf", "ЖУРНАЛ 2009.pdf", true},
      {"Ωμέγα 2009.pdf", "ωμέγα 2009.pdf", true},
      {"Ärzteblatt 2009.pdf", "Arzteblatt 2009.pdf", false},
      {"Straße 2009.pdf", "Strasse 2009.pdf", false},
  };
  for (const bool foreign : {false, true}) {
    for (const auto& c : cases) {
      const QString held = QString::fromUtf8(c.held), looked = QString::fromUtf8(c.looked);
      SCOPED_TRACE(held.toStdString() + " looked up as " + looked.toStdString() + (foreign ? ", foreign" : ""));
      EXPECT_EQ(LetterCase::Same(held, looked), c.same);
      EXPECT_EQ(LetterCase::Same(looked, held), c.same);
      EXPECT_EQ(LetterCase::Key(held) == LetterCase::Key(looked), c.same);
      EXPECT_EQ(LetterCase::Key(QFile::encodeName(held).constData(), size_t(QFile::encodeName(held).size())),
                LetterCase::Key(held));
      const int id = foreign ? ForeignRow(held) : Row(held);
      EXPECT_EQ(Ids(looked), c.same ? std::vector<int>{id} : std::vector<int>{});
      EXPECT_EQ(Ids(held), std::vector<int>{id});
      ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    }
  }
}

// Every name Sheafwell writes goes with its key: a new row's, a row's
// saved again, and a copy's that an import and a rename give it.
TEST_F(RowsNamingTest, EveryNameSheafwellWritesHoldsItsKey) {
  const int made = Row(QStringLiteral("Ärzteblatt 2009.pdf"));
  EXPECT_EQ(KeyOf(made).toString(), QStringLiteral("ärzteblatt 2009.pdf"));
  DataFile::Document saved;
  ASSERT_TRUE(saved.Load(made));
  saved.setsFileName(QStringLiteral("ſ 2010.pdf"));
  saved.Save();
  EXPECT_EQ(KeyOf(made).toString(), QStringLiteral("s 2010.pdf"));

  clsDocumentFiles files(m_sFolder);
  const QString source = WriteTestPdf(testsupport::MakeTempFolder(QStringLiteral("source")), "in.pdf", {"one"});
  const DocumentPtr document = AddDocument({.title = "t", .journal = "Журнал", .year = 2011});
  ASSERT_TRUE(files.ImportPDF(document, source, QDateTime::currentDateTime()));
  EXPECT_EQ(KeyOf(document->ID()).toString(), QStringLiteral("журнал 2011.pdf"));
  document->setiYear(2012);
  ASSERT_TRUE(files.UpdateFilename(document));
  EXPECT_EQ(document->sFileName(), QStringLiteral("Журнал 2012.pdf"));
  EXPECT_EQ(KeyOf(document->ID()).toString(), QStringLiteral("журнал 2012.pdf"));
  EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT COUNT(*) FROM tblDocument WHERE sFileKey IS "
                                                                "NULL OR sFileKey<>lower(sFileKey)")
                .IdxField(1)
                .toInt(),
            0);
}

// Rows that another program writes, or whose names it changes, without
// their keys are found by their names all the same, through the index,
// and by no name they no longer hold; they are read again only once the
// library changed, and the next opening gives them their keys.
TEST_F(RowsNamingTest, RowsAnotherProgramWritesWithoutTheirKeysAreFoundAndKeyedAtTheNextOpening) {
  const int inserted = ForeignRow(QStringLiteral("Ärzteblatt 2009.pdf"));
  const int renamed = Row(QStringLiteral("Nature 2009.pdf"));
  const int keptInCase = Row(QStringLiteral("Журнал 2009.pdf"));
  Foreign("UPDATE tblDocument SET sFileName=? WHERE id=?", {QStringLiteral("Études 2009.pdf"), renamed});
  Foreign("UPDATE tblDocument SET sTitle='edited' WHERE id=?", {keptInCase});
  EXPECT_FALSE(KeyOf(inserted).isValid());
  EXPECT_FALSE(KeyOf(renamed).isValid()) << "the key of the old name went with it";
  EXPECT_EQ(KeyOf(keptInCase).toString(), QStringLiteral("журнал 2009.pdf"));
  const auto check = [&] {
    EXPECT_EQ(Ids(QStringLiteral("ÄRZTEBLATT 2009.pdf")), std::vector<int>{inserted});
    EXPECT_EQ(Ids(QStringLiteral("études 2009.pdf")), std::vector<int>{renamed});
    EXPECT_EQ(Ids(QStringLiteral("nature 2009.pdf")), std::vector<int>{});
    EXPECT_EQ(Ids(QStringLiteral("журнал 2009.PDF")), std::vector<int>{keptInCase});
  };
  check();
  {
    testsupport::StatementCounter statements(DataFile::Db().Handle());
    check();
    EXPECT_EQ(statements.RunsOf("IS NULL"), 0) << "the rows without a key read again, though nothing changed";
  }

  const QString file = DataFile::LibraryFile();
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(KeyOf(inserted).toString(), QStringLiteral("ärzteblatt 2009.pdf"));
  EXPECT_EQ(KeyOf(renamed).toString(), QStringLiteral("études 2009.pdf"));
  check();
}

// What a look-up keeps of the rows without a key follows every change of
// the library between two look-ups: made on this connection or on another,
// and undone by a rollback, of a whole transaction or to a savepoint.
TEST_F(RowsNamingTest, WhatALookUpKeepsOfTheRowsWithoutAKeyFollowsEveryChange) {
  const QString nature = QStringLiteral("NATURE 2009.PDF");
  const QString etudes = QStringLiteral("ÉTUDES 2009.PDF");
  const int row = ForeignRow(QStringLiteral("Nature 2009.pdf"));
  const auto saveAs = [&](const QString& name) {
    DataFile::Document document;
    ASSERT_TRUE(document.Load(row));
    document.setsFileName(name);
    document.Save();
  };
  SQLiteDatabase& db = DataFile::Db();
  const struct {
    const char* change;
    std::function<void()> make;
    const QString& found;  // the name the row is found by after it; the other finds nothing
  } steps[] = {
      {"another program renames the row without a key",
       [&] { Foreign("UPDATE tblDocument SET sFileName=? WHERE id=?", {QStringLiteral("Études 2009.pdf"), row}); },
       etudes},
      {"Sheafwell renames the row, with its key", [&] { saveAs(QStringLiteral("Nature 2009.pdf")); }, nature},
      {"another program clears its key", [&] { Foreign("UPDATE tblDocument SET sFileKey=NULL WHERE id=?", {row}); },
       nature},
      {"a rename in a transaction rolled back",
       [&] {
         DataFile::Savepoint transaction(db);
         saveAs(QStringLiteral("Études 2009.pdf"));
         EXPECT_EQ(Ids(etudes), std::vector<int>{row});
       },
       nature},
      {"a rename with its key rolled back to a savepoint",
       [&] {
         DataFile::Savepoint transaction(db);
         {
           DataFile::Savepoint inner(db);
           ZNT_Database::SQLExecuteRaiseOnError(db, "UPDATE tblDocument SET sFileName=?, sFileKey=? WHERE id=?",
                                                {QStringLiteral("Études 2009.pdf"),
                                                 QStringLiteral("études 2009.pdf"), row});
           EXPECT_EQ(Ids(etudes), std::vector<int>{row});
         }
         EXPECT_EQ(Ids(nature), std::vector<int>{row});
         transaction.Release();
       },
       nature},
  };
  EXPECT_EQ(Ids(nature), std::vector<int>{row});
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.make();
    EXPECT_EQ(Ids(step.found), std::vector<int>{row});
    EXPECT_EQ(Ids(&step.found == &nature ? etudes : nature), std::vector<int>{});
  }
}

// Keys that another program left to what is not their names' folding: the
// next opening puts each right (and puts back the trigger that keeps them,
// where a tool dropped it). The row is then found by its name, and keeps
// its copy when another row that names the same copy is deleted.
TEST_F(RowsNamingTest, AnOpeningPutsRightEveryKeyThatIsNotItsNamesFolding) {
  const struct {
    const char* way;
    // Makes the row that holds the name (from the row "Old <n>.pdf" that
    // Sheafwell wrote, `old`) and answers its id.
    std::function<int(const QString& name, int old)> make;
  } cases[] = {
      {"the key set alone",
       [](const QString& name, int) {
         const int id = ForeignRow(name);
         Foreign("UPDATE tblDocument SET sFileKey=? WHERE id=?", {QStringLiteral("nature 2009.pdf"), id});
         return id;
       }},
      {"the key set with the name",
       [](const QString& name, int old) {
         Foreign("UPDATE tblDocument SET sFileName=?, sFileKey=? WHERE id=?",
                 {name, QStringLiteral("nature 2009.pdf"), old});
         return old;
       }},
      {"a row inserted with a key",
       [](const QString& name, int) {
         Foreign("INSERT INTO tblDocument(sFileName, sTitle, sFileKey) VALUES (?, 'foreign', ?)",
                 {name, QStringLiteral("nature 2009.pdf")});
         return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT max(id) FROM tblDocument").IdxField(1).toInt();
       }},
      {"the key of the name's letters as bytes, not text",
       [](const QString& name, int) {
         const int id = ForeignRow(name);
         Foreign("UPDATE tblDocument SET sFileKey=? WHERE id=?", {DataFile::FileKeyOf(name).toUtf8(), id});
         return id;
       }},
      {"a rename while the trigger was missing",
       [](const QString& name, int old) {
         Foreign("DROP TRIGGER trtblDocumentFileKey", {});
         Foreign("UPDATE tblDocument SET sFileName=? WHERE id=?", {name, old});
         return old;
       }},
  };
  clsDocumentFiles files(m_sFolder);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    ++n;
    const QString name = QStringLiteral("Ärzteblatt %1 Müller.pdf").arg(n);
    const QString copy = WriteTestPdf(m_sFolder, name);
    const int old = Row(QStringLiteral("Old %1.pdf").arg(n));
    const int keeper = c.make(name, old);
    const int other = Row(name);
    ASSERT_EQ(Ids(name), std::vector<int>{other}) << "the row is not lost to the look-up";

    const QString file = DataFile::LibraryFile();
    DataFile::Close();
    ASSERT_TRUE(DataFile::Open(file));
    EXPECT_EQ(StoredKey(keeper), "text:" + DataFile::FileKeyOf(name));
    EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(
                  DataFile::Db(), "SELECT COUNT(*) FROM sqlite_master WHERE type='trigger' AND name='trtblDocumentFileKey'")
                  .IdxField(1)
                  .toInt(),
              1);
    std::vector<int> both = Ids(name.toUpper());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<int>{std::min(keeper, other), std::max(keeper, other)}));

    DataFile::Document deleted;
    ASSERT_TRUE(deleted.Load(other));
    files.DeleteFile(std::make_shared<DataFile::Document>(deleted));
    EXPECT_TRUE(QFile::exists(copy)) << "the copy another row names was deleted";
  }
  // The opening after it finds every key right, and writes nothing.
  const QString file = DataFile::LibraryFile();
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT total_changes()").IdxField(1).toInt(), 0);
}

// A start that asks of many names reads the rows' names once and folds
// them: it answers as the look-up of one name at a time does, in any
// letter case, for rows another program wrote without their keys too.
TEST_F(RowsNamingTest, ManyNamesAreAnsweredAsOneAtATimeWhateverTheirLetters) {
  Row(QStringLiteral("Ärzteblatt 2009.pdf"));
  Row(QStringLiteral("Kinetics 2009.pdf"));
  Row(QStringLiteral("Nature 2009.pdf"));
  ForeignRow(QStringLiteral("Études 2009.pdf"));
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("ÄRZTEBLATT 2009.pdf"), true},
      {QStringLiteral("\u212Ainetics 2009.PDF"), true},  // the Kelvin sign folds to 'k'
      {QStringLiteral("nature 2009.pdf"), true},
      {QStringLiteral("ÉTUDES 2009.pdf"), true},
      {QStringLiteral("Nature 2010.pdf"), false},
      {QStringLiteral("Etudes 2009.pdf"), false},
  };
  NamedByRows oneByOne, inBulk;
  for (int n = 0; n < 600; ++n) EXPECT_FALSE(inBulk.Names(QStringLiteral("Other %1.pdf").arg(n)));
  for (const auto& [name, named] : cases) {
    EXPECT_EQ(!RowsNaming(name).empty(), named) << name.toStdString();
    EXPECT_EQ(oneByOne.Names(name), named) << name.toStdString();
    EXPECT_EQ(inBulk.Names(name), named) << name.toStdString();
  }
}

}  // namespace
