#include "foundation/widgets/ZNT_TextAreaExtends.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace ZNT_TextAreaExtends {

int LineCount(const QTextEdit* area) {
  const QTextDocument* doc = area->document();
  // Make sure the layout reflects the area's current width before counting.
  doc->documentLayout();
  int lines = 0;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const int n = layout ? layout->lineCount() : 0;
    lines += n > 0 ? n : 1;
  }
  return lines > 0 ? lines : 1;
}

int TextHeight(const QTextEdit* area) {
  QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&picture);
  // The area's own font, as its document lays text out in it; the cursor's
  // character format (currentFont()) describes only the text at the cursor.
  g.setFont(area->document()->defaultFont());
  return g.fontMetrics().height();
}

int ContentHeight(const QTextEdit* area) { return LineCount(area) * TextHeight(area); }

}  // namespace ZNT_TextAreaExtends
