#include "foundation/XmlNesting.h"

#include <QXmlStreamReader>

namespace XmlNesting {

qint64 LineBeyondDepth(const QByteArray& text, int maxDepth) {
  QXmlStreamReader reader(text);
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > maxDepth) return qMax<qint64>(reader.lineNumber(), 1);
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace XmlNesting
