#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include "foundation/TransportableItem.h"

// Turns a value tree into XML text and back. A document holds one root element
// "TransportableItem" whose one child is the element of the value.
namespace TransportManager {

// Containers nest at most this deep. A deeper tree is refused as damaged when
// it is read, and cannot be written.
inline constexpr int kMaxDepth = 64;

// One level of container nesting on the calling thread, for as long as the
// guard lives. Raises UnsupportedFormatException past kMaxDepth, so that
// reading or writing a deep (or self-containing) tree ends with an error
// instead of running out of stack.
class NestingGuard {
 public:
  NestingGuard();
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Decodes a parsed document, its root element or the element of a value.
// Gives nullptr for a node that is no value element. Raises
// UnsupportedFormatException on a damaged tree.
TransportableItemPtr DecodeTransportableItem(const QDomNode& node);

// Decodes an entry of a container. An element of a kind this version does
// not know, and a file reference without a file, give nullptr: neither could
// be written back, so a container leaves them out rather than keep a value
// that would stop every later save.
TransportableItemPtr DecodeEntry(const QDomNode& node);

// The complete XML text of a new document that holds the value. Raises
// NilObjectException when the tree holds a value that cannot be written.
QString Save(const TransportableItem& item);

// Elements and text nodes for AsXMLElement, made by one shared factory document.
QDomElement NewXMLElement(const QString& name);
QDomText NewXMLText(const QString& text);

// Parses XML text into a document, keeping every text node as written (a
// whitespace-only string value survives). Raises UnsupportedFormatException
// when the text is not well-formed XML, or nests its elements deeper than a
// tree of kMaxDepth containers can.
QDomDocument ParseXML(const QByteArray& text);

// Whether a child node is only layout between elements (whitespace-only text,
// a comment or a processing instruction); containers pass over such nodes.
bool IsLayoutNode(const QDomNode& node);

}  // namespace TransportManager
