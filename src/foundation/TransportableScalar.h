#pragma once

#include <QColor>
#include <QString>

#include <utility>

#include "foundation/TransportManager.h"
#include "foundation/TransportableItem.h"

// The six kinds of the value tree that are written as one element holding one
// text: string, integer, double, boolean, colour and file reference. Each kind
// gives its type code, element name, initial value and the text it writes and
// reads.
namespace TransportableKind {

struct String {
  using ValueType = QString;
  static constexpr int32_t kType = TransportableItem::kString;
  static constexpr const char* kElement = "string";
  static QString Initial() { return {}; }
  static QString Write(const QString& value) { return value; }
  static QString Read(const QString& text) { return text; }
};

// Signed 32-bit; text that is no number reads as 0, numbers beyond the range
// read as the nearest bound.
struct Integer {
  using ValueType = int32_t;
  static constexpr int32_t kType = TransportableItem::kInteger;
  static constexpr const char* kElement = "integer";
  static int32_t Initial() { return 0; }
  static QString Write(int32_t value);
  static int32_t Read(const QString& text);
};

// Written in the shortest form that reads back as the same number.
struct Double {
  using ValueType = double;
  static constexpr int32_t kType = TransportableItem::kDouble;
  static constexpr const char* kElement = "double";
  static double Initial() { return 0; }
  static QString Write(double value);
  static double Read(const QString& text);
};

// "1" for true, "0" for false; any text other than "1" reads as false.
struct Boolean {
  using ValueType = bool;
  static constexpr int32_t kType = TransportableItem::kBoolean;
  static constexpr const char* kElement = "boolean";
  static bool Initial() { return false; }
  static QString Write(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
  static bool Read(const QString& text) { return text == QLatin1String("1"); }
};

// "red,green,blue" in decimal. Reading needs at least three parts (raises
// UnsupportedFormatException otherwise); components are kept within 0 to 255.
struct Color {
  using ValueType = QColor;
  static constexpr int32_t kType = TransportableItem::kColor;
  static constexpr const char* kElement = "color";
  static QColor Initial() { return QColor(0, 0, 0); }
  static QString Write(const QColor& value);
  static QColor Read(const QString& text);
};

// A file by its absolute path; an empty path is no file. The reference is the
// path's UTF-8 bytes in Base64, in lines of 76. Writing no file raises
// NilObjectException.
struct FolderItem {
  using ValueType = QString;
  static constexpr int32_t kType = TransportableItem::kFile;
  static constexpr const char* kElement = "file";
  static QString Initial() { return {}; }
  static QString Write(const QString& path);
  static QString Read(const QString& text);
};

}  // namespace TransportableKind

// A value of one scalar kind; Value is public and read directly once Type()
// has been checked.
template <typename Kind>
class TransportableScalar final : public TransportableItem {
 public:
  using ValueType = typename Kind::ValueType;
  static constexpr int32_t kTypeCode = Kind::kType;

  ValueType Value = Kind::Initial();

  TransportableScalar() = default;
  explicit TransportableScalar(ValueType value) : Value(std::move(value)) {}

  // Reads the element: the value of its first child, or the initial value when
  // it has none.
  explicit TransportableScalar(const QDomNode& node) {
    const QDomNode text = node.firstChild();
    if (!text.isNull()) Value = Kind::Read(text.nodeValue());
  }

  QDomElement AsXMLElement() const override {
    QDomElement element = TransportManager::NewXMLElement(QString::fromLatin1(Kind::kElement));
    element.appendChild(TransportManager::NewXMLText(Kind::Write(Value)));
    return element;
  }

  int32_t Type() const override { return Kind::kType; }
};

using TransportableString = TransportableScalar<TransportableKind::String>;
using TransportableInteger = TransportableScalar<TransportableKind::Integer>;
using TransportableDouble = TransportableScalar<TransportableKind::Double>;
using TransportableBoolean = TransportableScalar<TransportableKind::Boolean>;
using TransportableColor = TransportableScalar<TransportableKind::Color>;
using TransportableFolderItem = TransportableScalar<TransportableKind::FolderItem>;
