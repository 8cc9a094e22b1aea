/*
 * Implements the text conversions of the scalar kinds declared in the header. TransportableScalar
 * calls Write from AsXMLElement and Read from its node constructor. Integer and Color share
 * NumberFromText and ClampToInt, so both accept whole or floating-point text and keep the result
 * within their range.
 */
#include "foundation/TransportableScalar.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Exceptions.h"

namespace TransportableKind {
namespace {

// Text to a number: a decimal integer, else any floating-point form, else 0.
double NumberFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  // Trying a whole number first keeps values that toLongLong can parse exact as long integers
  // before they become double. "12.7" fails there and reads as 12.7; "abc" fails both and gives 0.
  const qlonglong whole = trimmed.toLongLong(&ok);
  if (ok) return static_cast<double>(whole);
  const double number = trimmed.toDouble(&ok);
  return ok ? number : 0;
}

int32_t ClampToInt(double number, double low, double high) {
  // std::clamp lets NaN through unchanged, and the cast of NaN to an integer is undefined, so NaN
  // becomes 0 first.
  if (std::isnan(number)) return 0;
  // Truncates toward zero, then bounds the result: 12.7 gives 12, -3.9 gives -3, and 5e9 gives
  // 2147483647 for Integer.
  return static_cast<int32_t>(std::clamp(std::trunc(number), low, high));
}

}  // namespace

QString Integer::Write(int32_t value) { return QString::number(value); }

int32_t Integer::Read(const QString& text) {
  return ClampToInt(NumberFromText(text), std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max());
}

QString Double::Write(double value) {
  // The shortest digits that read back as the same double, so 0.1 is written as "0.1".
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double Double::Read(const QString& text) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  return ok ? number : 0;
}

QString Color::Write(const QColor& value) {
  return QStringLiteral("%1,%2,%3").arg(value.red()).arg(value.green()).arg(value.blue());
}

QColor Color::Read(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Parts beyond the third are ignored: "10,20,30,40" reads as (10,20,30), and "300,-5,x" reads as
  // (255,0,0).
  if (parts.size() < 3) {
    throw UnsupportedFormatException(QStringLiteral("A colour needs three components: \"%1\"").arg(text));
  }
  int rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = ClampToInt(NumberFromText(parts[i]), 0, 255);
  return QColor(rgb[0], rgb[1], rgb[2]);
}

QString FolderItem::Write(const QString& path) {
  if (path.isEmpty()) throw NilObjectException(QStringLiteral("The file value holds no file"));
  constexpr int kLineLength = 76;
  // Breaks the Base64 every 76 characters. A 60-byte path gives 80 characters, written as a line
  // of 76 and a line of 4.
  const QByteArray encoded = path.toUtf8().toBase64();
  QByteArray lines;
  for (int i = 0; i < encoded.size(); i += kLineLength) {
    if (i > 0) lines += '\n';
    lines += encoded.mid(i, kLineLength);
  }
  return QString::fromLatin1(lines);
}

QString FolderItem::Read(const QString& text) {
  // QByteArray::fromBase64 in its default mode skips characters outside the alphabet, so the line
  // breaks written by Write are ignored.
  return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

}  // namespace TransportableKind
