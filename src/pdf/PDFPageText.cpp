/*
 * Builds a page's searchable text from Poppler's word list, keeping one box per character so that
 * a position in the text maps to a place on the page. FindAll matches against a case-folded copy
 * of that text in which every whitespace is a blank. Select and Context turn a found position into
 * line boxes and a one-line snippet. Read has to build the object first; the other methods only
 * read m_sText and m_arBoxes, which Read keeps at equal length.
 */
#include "pdf/PDFPageText.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace {

constexpr int kContextWidening = 7;

bool IsLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// The text as the search compares it: case folded, every whitespace a blank.
// One character in gives one character out, so positions carry over.
QString SearchForm(const QString& text) {
  QString folded(text.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    out[i] = c.isSpace() ? QChar(QLatin1Char(' ')) : c.toCaseFolded();
  }
  return folded;
}

bool ShouldAbort(const QVariant& closure) {
  // The closure carries the address of the caller's atomic flag as an integer, and reading stops
  // once this returns true.
  const auto* flag = reinterpret_cast<const std::atomic_bool*>(closure.value<quintptr>());
  return flag->load(std::memory_order_relaxed);
}

}  // namespace

PDFPageText PDFPageText::Read(const Poppler::Page& page, const std::atomic_bool* cancelled) {
  // With no flag, the plain overload reads the whole page.
  const auto words =
      cancelled ? page.textList(Poppler::Page::Rotate0, &ShouldAbort,
                                QVariant::fromValue(reinterpret_cast<quintptr>(cancelled)))
                : page.textList();
  PDFPageText result;
  for (const auto& word : words) {
    const QString text = word->text();
    result.m_sText += text;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // Each character gets its own box so m_arBoxes stays index-aligned with m_sText; the blank
      // and the line break added below get null boxes for the same reason.
      result.m_arBoxes.append(word->charBoundingBox(int(i)));
    }
    // nextWord() is the following word of the same line; none ends the line.
    if (word->nextWord()) {
      if (word->hasSpaceAfter()) {
        result.m_sText += QLatin1Char(' ');
        result.m_arBoxes.append(QRectF());
      }
    } else {
      result.m_sText += QLatin1Char('\n');
      result.m_arBoxes.append(QRectF());
    }
  }
  return result;
}

QList<int> PDFPageText::FindAll(const QString& text) const {
  QList<int> found;
  if (text.isEmpty()) return found;
  const QString haystack = SearchForm(m_sText);
  const QString needle = SearchForm(text);
  for (qsizetype at = haystack.indexOf(needle); at >= 0;
       at = haystack.indexOf(needle, at + needle.size())) {
    found.append(int(at));
  }
  return found;
}

PDFSelection PDFPageText::Select(int pageIndex, int start, int length) const {
  PDFSelection selection;
  selection.iPageIndex = pageIndex;
  const int size = int(m_sText.size());
  selection.iStart = std::clamp(start, 0, size);
  // The length is clamped to what remains after the clamped start: size 10, start 8 and length 5
  // give length 2.
  selection.iLength = std::clamp(length, 0, size - selection.iStart);
  QRectF line;
  for (int i = selection.iStart; i < selection.iStart + selection.iLength; ++i) {
    if (IsLineBreak(m_sText[i])) {
      if (!line.isNull()) selection.arLineRects.append(line);
      line = QRectF();
    } else if (!m_arBoxes[i].isNull()) {
      line = line.isNull() ? m_arBoxes[i] : line.united(m_arBoxes[i]);
    }
  }
  if (!line.isNull()) selection.arLineRects.append(line);
  return selection;
}

QString PDFPageText::Context(int start, int length) const {
  const int size = int(m_sText.size());
  start = std::clamp(start, 0, size);
  // end never comes before start, so a negative length gives an empty span.
  int end = std::clamp(start + std::max(length, 0), start, size);
  // Only the part on the selection's first line counts.
  for (int i = start + 1; i < end; ++i) {
    if (IsLineBreak(m_sText[i])) {
      end = i;
      break;
    }
  }
  // With start 3, end 10 and size 20, the context runs from 0 to 17.
  const int from = std::max(0, start - kContextWidening);
  const int to = std::min(size, end + kContextWidening);
  QString context = m_sText.mid(from, to - from);
  // "\r\n" is replaced first, so such a line end becomes one blank, not two.
  context.replace(QLatin1String("\r\n"), QLatin1String(" "));
  context.replace(QLatin1Char('\r'), QLatin1Char(' '));
  context.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return context;
}
