#include "pdf/mDOI.h"

#include <QRegularExpression>

namespace mDOI {

QString FindDOI(const QString& text) {
  // The text is lower-cased first, so the closing class can only match a
  // whitespace character: a DOI is taken only where one follows it. One
  // expression a thread, as an expression is not for concurrent use.
  thread_local const QRegularExpression pattern(
      QStringLiteral(R"(((?i)doi)[\s\.\:]{0,2}(10\.\d{4}[\d\:\.\-\/a-z]+)[A-Z\s])"));
  const QRegularExpressionMatch match = pattern.match(text.toLower());
  if (!match.hasMatch()) return QString();
  QString doi = match.captured(2);
  if (doi.endsWith(QLatin1Char('.'))) doi.chop(1);
  return doi;
}

}  // namespace mDOI
