/*
 * Gives each list test a fresh library database and library object in a temporary folder, with the
 * palette's highlight and row colours fixed so painted pixels can be compared. SetUp saves the
 * palette, then creates and opens the database file before the library object is made. TearDown
 * reverses that order. The helpers save records, make a table refuse writes, read or paint cells,
 * and send left-button clicks straight to a widget.
 */
#include "lists_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/Listbox.h"
#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "support/TestEnvironment.h"

namespace liststest {

const QColor ListsTest::kHighlight(0, 0, 200);
const QColor ListsTest::kEven(250, 250, 250);
const QColor ListsTest::kOdd(225, 225, 225);

void ListsTest::SetUp() {
  // Kept so TearDown can put back the application palette that other tests expect.
  m_savedPalette = QApplication::palette();
  QPalette palette = m_savedPalette;
  palette.setColor(QPalette::Active, QPalette::Highlight, kHighlight);
  palette.setColor(QPalette::Active, QPalette::Base, kEven);
  palette.setColor(QPalette::Active, QPalette::AlternateBase, kOdd);
  QApplication::setPalette(palette);

  m_sFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = m_sFolder + QStringLiteral("/Library.rsd");
  // An ASSERT failing here returns from SetUp early, leaving m_oLibrary null.
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  m_oLibrary = std::make_unique<clsDocumentLibrary>(m_sFolder);
}

void ListsTest::TearDown() {
  // The library object is released before the database is closed.
  m_oLibrary.reset();
  DataFile::Close();
  QApplication::setPalette(m_savedPalette);
}

AuthorPtr ListsTest::AddAuthor(const QString& last, const QString& first, const QString& initials,
                               bool flag) {
  auto author = std::make_shared<DataFile::Author>();
  author->setsLastname(last);
  author->setsFirstname(first);
  author->setsInitials(initials);
  author->setbFlag(flag);
  author->Save();
  return author;
}

JournalPtr ListsTest::AddJournal(const QString& name, const QString& abbreviation, int rating,
                                 bool flag) {
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(name);
  journal->setsAbbreviation(abbreviation);
  journal->setiRating(rating);
  journal->setbFlag(flag);
  journal->Save();
  return journal;
}

DocumentPtr ListsTest::AddDocument(const QString& title, const JournalPtr& journal,
                                   const std::vector<AuthorPtr>& authors, int year, bool trash) {
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(title);
  document->setiYear(year);
  document->setbTrash(trash);
  document->setJournal(journal);
  document->Save();
  // Authors are linked only after Save, once the document is stored, and in vector order.
  for (const AuthorPtr& author : authors) document->AppendAuthor(author);
  return document;
}

// Installs TEMP triggers named refuse_<table>_INSERT and refuse_<table>_UPDATE that abort with
// "refused". Deletes still succeed. A second call for the same table would try to create triggers
// with the same names.
void ListsTest::RefuseWrites(const QString& table) {
  for (const char* action : {"INSERT", "UPDATE"}) {
    ZNT_Database::SQLExecuteRaiseOnError(
        DataFile::Db(), QStringLiteral("CREATE TEMP TRIGGER refuse_%1_%2 BEFORE %2 ON %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(table, QLatin1String(action)));
  }
}

QStringList ListsTest::Column(const Listbox& list, int column) {
  QStringList texts;
  for (int row = 0; row < list.ListCount(); ++row) texts << list.Cell(row, column);
  return texts;
}

QImage ListsTest::PaintCell(Listbox& list, int row, int column, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Filled first with a colour none of the fixed colours share, so pixels the list leaves
  // unpainted can be told apart.
  image.fill(QColor(1, 2, 3));
  QPainter painter(&image);
  list.PaintCell(painter, size, row, column);
  painter.end();
  return image;
}

// Exact comparison, alpha included, so the checks depend on fixed, unblended colours.
bool HasColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
  // The left button is held during a press or a double-click event and released in the release
  // event, as a real click reports it.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void Click(QWidget* widget, const QPoint& at) {
  SendMouse(widget, QEvent::MouseButtonPress, at);
  SendMouse(widget, QEvent::MouseButtonRelease, at);
}

// Press, release, double-click, release: the double-click event arrives in place of a second
// press.
void DoubleClick(QWidget* widget, const QPoint& at) {
  Click(widget, at);
  SendMouse(widget, QEvent::MouseButtonDblClick, at);
  SendMouse(widget, QEvent::MouseButtonRelease, at);
}

}  // namespace liststest
