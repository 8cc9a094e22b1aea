#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <vector>

#include "database/DataFile.h"
#include "database/Document.h"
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
  int ForeignRow(const QString& name) {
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
// begins with: the rows of its key and those without one, never the whole
// table.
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
    EXPECT_EQ(plan, QStringList({"SEARCH tblDocument USING INDEX ixtblDocumentFileKey (sFileKey=?)",
                                 "SEARCH tblDocument USING INDEX ixtblDocumentFileKey (sFileKey=?)"}));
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
// and by no name they no longer hold; the next opening of the library
// gives them their keys.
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

  const QString file = DataFile::LibraryFile();
  DataFile::Close();
  ASSERT_TRUE(DataFile::Open(file));
  EXPECT_EQ(KeyOf(inserted).toString(), QStringLiteral("ärzteblatt 2009.pdf"));
  EXPECT_EQ(KeyOf(renamed).toString(), QStringLiteral("études 2009.pdf"));
  check();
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
