#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

#include "database/Author.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "library/clsDocumentLibrary.h"

class Listbox;
class QPainter;
class QWidget;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace liststest {

using AuthorPtr = std::shared_ptr<DataFile::Author>;
using JournalPtr = std::shared_ptr<DataFile::Journal>;
using DocumentPtr = std::shared_ptr<DataFile::Document>;

// A library in a fresh temporary folder, opened as DataFile::gDb, with its
// library object; the theme's list colours are fixed for the test.
class ListsTest : public ::testing::Test {
 protected:
  static const QColor kHighlight;
  static const QColor kEven;
  static const QColor kOdd;

  void SetUp() override;
  void TearDown() override;

  // Saved records.
  AuthorPtr AddAuthor(const QString& last, const QString& first = QString(),
                      const QString& initials = QString(), bool flag = false);
  JournalPtr AddJournal(const QString& name, const QString& abbreviation = QString(),
                        int rating = 0, bool flag = false);
  // A saved document of the journal (none for nullptr), linked to the authors in order.
  DocumentPtr AddDocument(const QString& title, const JournalPtr& journal,
                          const std::vector<AuthorPtr>& authors = {}, int year = 0,
                          bool trash = false);

  // Makes every later write to the table fail, as a database that refuses it.
  void RefuseWrites(const QString& table);

  // The texts of a column, row by row.
  static QStringList Column(const Listbox& list, int column);
  // One cell painted by the list, as the list paints it.
  static QImage PaintCell(Listbox& list, int row, int column, const QSize& size);

  QString m_sFolder;
  std::unique_ptr<clsDocumentLibrary> m_oLibrary;

 private:
  QPalette m_savedPalette;
};

// Whether any pixel of the image has exactly the colour.
bool HasColour(const QImage& image, const QColor& colour);

// Double-clicks the widget at the point, as the first and second press of a double click.
void DoubleClick(QWidget* widget, const QPoint& at);
void Click(QWidget* widget, const QPoint& at);

}  // namespace liststest
