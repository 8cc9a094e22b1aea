/*
 * Gives each info panel test a fresh, open library database and the helpers that fill it and read
 * it back. The suite setup fixes the application font and default locale once, before any test
 * builds a widget. Each test then creates and opens a library file in a folder from MakeTempFolder
 * and builds the library object on it; TearDown rolls back, releases the library object and closes
 * the file, in that order. AddDocument saves the document row first and then appends its authors,
 * finding or making journals and authors by lookup so that repeated names share one record.
 * StoredAuthors and CountRows read through the test's own connection, while CountCommittedRows
 * opens a second one that sees only committed rows.
 */
#include "infopanel_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QTextLayout>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "support/TestEnvironment.h"

namespace infotest {

// Runs once for the suite, before any SetUp, so every widget built later measures text in the same
// font and formats dates in the same locale.
void InfoPanelTest::SetUpTestSuite() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void InfoPanelTest::SetUp() {
  // The folder is kept in m_sFolder for tests that look at the PDF files next to the library file.
  m_sFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = m_sFolder + QStringLiteral("/Library.rsd");
  // Create comes before Open; a failed ASSERT ends SetUp, so googletest skips the test body
  // instead of running it without a database.
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
}

void InfoPanelTest::TearDown() {
  // Rollback comes first so nothing a test wrote stays in the file. The library object is released
  // before Close, so it is gone before the file it works on closes.
  DataFile::Rollback();
  m_library.reset();
  DataFile::Close();
}

AuthorPtr InfoPanelTest::LibraryAuthor(const QString& first, const QString& last) {
  QString initials;
  // The initials are the first letter of each space-separated first name: "Mary Ann" gives "MA",
  // and an empty first name gives "". SkipEmptyParts keeps a double space from adding an empty
  // part.
  for (const QString& name : first.split(QLatin1Char(' '), Qt::SkipEmptyParts)) initials += name.left(1);
  // An existing author is reused only when first name, last name and initials all match; otherwise
  // a new one is saved below.
  if (auto found = DataFile::Author::LookupByName(first, last, initials)) return found;
  auto author = std::make_shared<DataFile::Author>();
  author->setsFirstname(first);
  author->setsLastname(last);
  author->setsInitials(initials);
  // The new author is saved before it is returned, so callers always get a stored record.
  author->Save();
  return author;
}

DocumentPtr InfoPanelTest::AddDocument(const DocFields& fields) {
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(fields.title);
  document->setsAbstract(fields.abstract);
  document->setsURL(fields.url);
  document->setiYear(fields.year);
  document->setsVolume(fields.volume);
  document->setsIssue(fields.issue);
  document->setsPageRange(fields.pages);
  document->setbTrash(fields.trash);
  document->setdtLastRead(fields.lastRead);
  document->setdtImported(fields.imported);
  // A journal is attached only when a name is given or a nameless journal is asked for; otherwise
  // the document has none.
  if (!fields.journal.isEmpty() || fields.namelessJournal) {
    // With namelessJournal set the lookup is skipped, so a new journal is always made. It is named
    // with fields.journal, which is empty unless the caller also set a name.
    auto journal = fields.namelessJournal ? nullptr : DataFile::Journal::LookupByName(fields.journal);
    if (!journal) {
      journal = std::make_shared<DataFile::Journal>();
      journal->setsName(fields.journal);
      journal->Save();
    }
    document->setJournal(journal);
  }
  // The document row is written before any author is appended, and the authors are then added one
  // by one in the order given.
  document->Save();
  for (const QString& name : fields.authors) {
    // The last word is the last name and the rest is the first name. "Ann Lee" gives "Ann" and
    // "Lee", and "Mary Ann Lee" gives "Mary Ann" and "Lee". A single word such as "Plato" gives an
    // empty first name.
    document->AppendAuthor(
        LibraryAuthor(name.section(QLatin1Char(' '), 0, -2), name.section(QLatin1Char(' '), -1)));
  }
  return document;
}

QStringList InfoPanelTest::StoredAuthors(int documentId) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(),
      QStringLiteral("SELECT a.sLastname || ', ' || a.sFirstname, da.iOrder FROM tblDocumentAuthor da "
                     "JOIN tblAuthor a ON a.id = da.idAuthor WHERE da.idDocument = ? ORDER BY da.iOrder"),
      {documentId});
  QStringList names;
  // IdxField counts columns from 1, so column 2 is iOrder. The counter checks that the positions
  // run 1, 2, 3 in the sorted rows; a gap or duplicate fails the expectation, but the names are
  // still collected.
  for (int expectedOrder = 1; !rs.AtEnd(); rs.MoveNext(), ++expectedOrder) {
    names << rs.IdxField(1).toString();
    EXPECT_EQ(rs.IdxField(2).toInt(), expectedOrder) << "positions run from 1 without gaps";
  }
  return names;
}

int InfoPanelTest::CountRows(const QString& table, const QString& condition) {
  // WHERE is added only for a non-empty condition, so an empty condition counts every row. The
  // table and condition go into the SQL text as given.
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM ") + table +
                          (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
  // COUNT(*) always yields exactly one row, so the first field is read without an AtEnd check.
  return rs.IdxField(1).toInt();
}

int InfoPanelTest::CountCommittedRows(const QString& table, const QString& condition) const {
  // A second connection to the same file does not see what the test's connection has written but
  // not committed. It is closed before the count is returned.
  SQLiteDatabase other(DataFile::LibraryFile());
  EXPECT_TRUE(other.Connect());
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      other, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + condition);
  const int count = rs.IdxField(1).toInt();
  other.Close();
  return count;
}

void ListSpy::RecordListUpdate(ZNT_ActiveRecord::List& /*list*/,
                               ZNT_ActiveRecord::List::Notification code,
                               const std::shared_ptr<ZNT_ActiveRecord::Base>& record) {
  QString name;
  // Only authors and journals give a name; any other record leaves it empty, giving "<code> " with
  // a trailing space. For example, code 2 for a journal named Cell is recorded as "2 Cell".
  if (const auto* author = dynamic_cast<const DataFile::Author*>(record.get())) name = author->FullName();
  if (const auto* journal = dynamic_cast<const DataFile::Journal*>(record.get())) name = journal->sName();
  events << QStringLiteral("%1 %2").arg(static_cast<int>(code)).arg(name);
}

int LineHeight(const QFont& font) { return QFontMetrics(font).height(); }

int WrappedLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  // Wrapping anywhere lets a word wider than the line still break, so the count never stops at an
  // unbreakable word.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  // Each line is given the full width and takes as much text as fits; createLine returns an
  // invalid line once all the text is placed, which ends the count.
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

}  // namespace infotest
