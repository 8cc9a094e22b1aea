#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <atomic>

namespace Poppler {
class Page;
}

// A stretch of text on one page: a range of characters of the page's text and
// the box of each line it covers.
struct PDFSelection {
  int iPageIndex = -1;        // counted from 0; -1 when it lies on no page
  int iStart = 0;             // first character in the page's text
  int iLength = 0;            // number of characters
  QList<QRectF> arLineRects;  // one box a line, in points from the page's top left

  bool IsEmpty() const { return iPageIndex < 0 || iLength <= 0; }
};

// The text of one page with the position of each character: words in reading
// order, a blank between the words of a line, "\n" after each line.
class PDFPageText {
 public:
  PDFPageText() = default;

  // Reads a page. When cancelled turns true, reading stops early and the
  // result holds what was read so far.
  static PDFPageText Read(const Poppler::Page& page,
                          const std::atomic_bool* cancelled = nullptr);
  const QString& Text() const { return m_sText; }

  // Where text occurs, in order and without overlaps. Letter case is ignored,
  // and a whitespace character matches any whitespace character, so a blank
  // in text also matches a line break. Empty text occurs nowhere.
  QList<int> FindAll(const QString& text) const;

  // The selection of length characters from start on this page (clamped to
  // the text), with the box of each line it touches.
  PDFSelection Select(int pageIndex, int start, int length) const;

  // The context of a selection for a result list: the part of the selection
  // on its first line, widened by up to 7 characters on either side, with
  // each line ending turned into a blank.
  QString Context(int start, int length) const;

 private:
  QString m_sText;
  QList<QRectF> m_arBoxes;  // one per character; empty for blanks and line ends
};
