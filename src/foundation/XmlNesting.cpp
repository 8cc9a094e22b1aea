/*
 * Both overloads build a stream reader over their input, bytes or decoded text, and share
 * ReadToEnd. ReadToEnd counts depth on start and end elements and stops at the first element
 * beyond the bound; otherwise it reads to the end and records any error.
 */
#include "foundation/XmlNesting.h"

#include <QXmlStreamReader>

namespace XmlNesting {

namespace {

Reading ReadToEnd(QXmlStreamReader& reader, int maxDepth) {
  Reading reading;
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > maxDepth) {
          // Raised to at least 1, so a finding is never mistaken for 0, which means that no
          // element lies too deep.
          reading.lineTooDeep = qMax<qint64>(reader.lineNumber(), 1);
          return reading;
        }
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    reading.error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
  }
  return reading;
}

}  // namespace

Reading Read(const QString& text, int maxDepth) {
  QXmlStreamReader reader(text);
  return ReadToEnd(reader, maxDepth);
}

Reading Read(const QByteArray& text, int maxDepth) {
  QXmlStreamReader reader(text);
  return ReadToEnd(reader, maxDepth);
}

}  // namespace XmlNesting
