/*
 * Converts value trees to XML text and back. Save puts an item's element under a
 * "TransportableItem" root in a new document. ParseXML first checks the depth with XmlNesting,
 * then builds a QDomDocument event by event from QXmlStreamReader. DecodeTransportableItem picks a
 * constructor by element name, and the container constructors call DecodeEntry and IsLayoutNode
 * for their children. Each container holds a NestingGuard while it reads or writes, and the guards
 * share one per-thread counter bounded by kMaxDepth.
 */
#include "foundation/TransportManager.h"

#include <QXmlStreamReader>

#include "foundation/Exceptions.h"
#include "foundation/TransportableArray.h"
#include "foundation/TransportableDictionary.h"
#include "foundation/TransportableScalar.h"
#include "foundation/XmlNesting.h"

namespace TransportManager {
namespace {

// The root that Save writes; DecodeTransportableItem steps past it to its first value child.
const QString kRootName = QStringLiteral("TransportableItem");

// A container level takes at most two elements ("dictionary" and "item", or
// "array" and a wrapping "TransportableItem"), plus the root's.
constexpr int kMaxElementDepth = 2 * kMaxDepth + 2;

// The guards' depth counter. It is per thread, so reads and writes on different threads do not add
// up. Each guard adds one and its destructor takes one away, so the counter is back at 0 once a
// read or write unwinds, even by an exception.
thread_local int t_iNesting = 0;

// The shared factory of elements and text nodes; nothing is attached to it.
QDomDocument& myXMLDoc() {
  // A function-local static, built on first use; AsXMLElement builds every element in it, and Save
  // imports them into its own document.
  static QDomDocument document;
  return document;
}

// Skips whitespace-only text, comments and processing instructions; gives a null node when the
// element holds nothing else.
QDomNode FirstValueChild(const QDomNode& node) {
  QDomNode child = node.firstChild();
  while (!child.isNull() && IsLayoutNode(child)) child = child.nextSibling();
  return child;
}

// Gives every kind a function of the same signature, so the name table in DecodeTransportableItem
// can hold their addresses.
template <typename T>
TransportableItemPtr Make(const QDomNode& node) {
  return std::make_shared<T>(node);
}

// The Char ranges of XML 1.0, tested on one code point; the caller handles surrogate code units
// before this is reached.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character that XML 1.0 cannot carry (most control
// characters, U+FFFE, U+FFFF, a lone surrogate) replaced by U+FFFD, so that
// one odd value cannot make the whole file unreadable.
QString XmlSafeText(const QString& text) {
  // Nothing is allocated until the first character that must be replaced. For "a", U+0001, "b",
  // the loop copies "a" at i = 1, appends U+FFFD, then appends "b".
  QString safe;
  bool replaced = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    // Only a high surrogate directly followed by a low one counts as a pair; a lone half of either
    // kind is replaced.
    const bool pair = c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate();
    const bool keep = pair || (!c.isSurrogate() && IsXmlCharacter(c.unicode()));
    if (!keep && !replaced) {
      // The first character to replace: take over what came before it.
      replaced = true;
      safe.reserve(n);
      safe.append(QStringView(text).first(i));
    }
    if (!replaced) {
      // Steps over the low half so that it is not tested on its own.
      if (pair) ++i;
      continue;
    }
    if (pair) {
      safe.append(c).append(text[++i]);
    } else {
      safe.append(keep ? c : QChar(QChar::ReplacementCharacter));
    }
  }
  // When nothing was replaced, the input is returned as it came.
  return replaced ? safe : text;
}

}  // namespace

NestingGuard::NestingGuard() {
  // The check comes before the increment. When the constructor throws, no destructor runs, so the
  // counter stays balanced.
  if (t_iNesting >= kMaxDepth) {
    throw UnsupportedFormatException(
        QStringLiteral("The value tree nests deeper than %1 levels").arg(kMaxDepth));
  }
  ++t_iNesting;
}

NestingGuard::~NestingGuard() { --t_iNesting; }

bool IsLayoutNode(const QDomNode& node) {
  // Comments and processing instructions between elements are never values.
  if (node.isComment() || node.isProcessingInstruction()) return true;
  // QDomCDATASection derives from QDomText, so CDATA must be excluded here; a whitespace-only
  // CDATA section therefore counts as a value.
  if (!node.isText() || node.isCDATASection()) return false;
  const QString text = node.nodeValue();
  // An empty text node also counts as layout, since all_of is true over no characters.
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  });
}

TransportableItemPtr DecodeTransportableItem(const QDomNode& start) {
  QDomNode node = start;
  if (node.isNull()) return nullptr;
  // Accepts a whole document, its "TransportableItem" root or a bare value element. For a
  // document, the root is taken first, then its first non-layout child, such as "integer".
  if (node.isDocument()) node = node.toDocument().documentElement();
  if (node.isElement() && node.nodeName() == kRootName) {
    node = FirstValueChild(node);
    if (node.isNull()) {
      throw UnsupportedFormatException(QStringLiteral("A \"TransportableItem\" element holds no value"));
    }
  }
  // A text node, or a child of the root that is not an element, is not a value.
  if (!node.isElement()) return nullptr;

  using Factory = TransportableItemPtr (*)(const QDomNode&);
  static const struct {
    QLatin1String name;
    Factory make;
  } kKinds[] = {
      {QLatin1String("string"), &Make<TransportableString>},
      {QLatin1String("integer"), &Make<TransportableInteger>},
      {QLatin1String("double"), &Make<TransportableDouble>},
      {QLatin1String("boolean"), &Make<TransportableBoolean>},
      {QLatin1String("color"), &Make<TransportableColor>},
      {QLatin1String("array"), &Make<TransportableArray>},
      {QLatin1String("dictionary"), &Make<TransportableDictionary>},
      {QLatin1String("file"), &Make<TransportableFolderItem>},
  };
  const QString name = node.nodeName();
  for (const auto& kind : kKinds) {
    // The name must match exactly, case included; an unknown name gives nullptr.
    if (name == kind.name) return kind.make(node);
  }
  return nullptr;
}

TransportableItemPtr DecodeEntry(const QDomNode& node) {
  TransportableItemPtr item = DecodeTransportableItem(node);
  // A file element that decoded to an empty path, whether it held no text or held Base64 of
  // nothing, is dropped like an unknown kind.
  if (item && item->Type() == TransportableItem::kFile &&
      static_cast<const TransportableFolderItem&>(*item).Value.isEmpty()) {
    return nullptr;
  }
  return item;
}

QString Save(const TransportableItem& item) {
  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  QDomElement root = document.createElement(kRootName);
  // The element belongs to the shared factory document, so a deep import copies it with all its
  // entries into this one. NilObjectException and the nesting error from AsXMLElement propagate
  // before anything is returned.
  root.appendChild(document.importNode(item.AsXMLElement(), true));
  document.appendChild(root);
  // Indents each level by two spaces.
  return document.toString(2);
}

QDomElement NewXMLElement(const QString& name) { return myXMLDoc().createElement(name); }

// Every text written passes through XmlSafeText, so a value with control characters still gives
// readable XML.
QDomText NewXMLText(const QString& text) { return myXMLDoc().createTextNode(XmlSafeText(text)); }

QDomDocument ParseXML(const QByteArray& text) {
  // The check reads the bytes as the parse below does; where it cannot read
  // on, the parse stops too and reports the damage.
  if (const qint64 line = XmlNesting::Read(text, kMaxElementDepth).lineTooDeep) {
    throw UnsupportedFormatException(
        QStringLiteral("The XML text nests its elements too deeply at line %1").arg(line));
  }
  QDomDocument document;
  QXmlStreamReader reader(text);
  // The open element; null at the top level, where only the root element is kept.
  QDomNode current;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        // Only the qualified name is taken over; attributes are not copied.
        QDomElement element = document.createElement(reader.qualifiedName().toString());
        if (current.isNull()) {
          document.appendChild(element);
        } else {
          current.appendChild(element);
        }
        current = element;
        break;
      }
      case QXmlStreamReader::EndElement:
        // The root's parent is the document, not an element, so closing the root returns to the
        // top level.
        current = current.parentNode().isElement() ? current.parentNode() : QDomNode();
        break;
      case QXmlStreamReader::Characters: {
        // Text outside the root element is dropped.
        if (current.isNull()) break;
        if (reader.isCDATA()) {
          current.appendChild(document.createCDATASection(reader.text().toString()));
          break;
        }
        // The reader may hand one text over in pieces; keep it one node.
        QDomNode last = current.lastChild();
        // A CDATA section is never merged with the plain text that follows it.
        if (last.isText() && !last.isCDATASection()) {
          last.toText().appendData(reader.text().toString());
        } else {
          current.appendChild(document.createTextNode(reader.text().toString()));
        }
        break;
      }
      case QXmlStreamReader::Comment:
        // Comments and processing instructions outside the root are dropped, as text is.
        if (!current.isNull()) current.appendChild(document.createComment(reader.text().toString()));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (!current.isNull()) {
          current.appendChild(document.createProcessingInstruction(
              reader.processingInstructionTarget().toString(),
              reader.processingInstructionData().toString()));
        }
        break;
      default:
        break;
    }
  }
  // The loop ends at the first error as well, so damage is reported here, after the partial tree
  // is discarded.
  if (reader.hasError()) {
    throw UnsupportedFormatException(QStringLiteral("The XML text is damaged at line %1: %2")
                                         .arg(reader.lineNumber())
                                         .arg(reader.errorString()));
  }
  if (document.documentElement().isNull()) {
    throw UnsupportedFormatException(QStringLiteral("The XML text holds no element"));
  }
  return document;
}

}  // namespace TransportManager
