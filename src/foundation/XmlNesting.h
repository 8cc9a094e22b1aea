#pragma once

#include <QByteArray>

// A bound on how deeply the elements of XML text from outside may nest.
// Building a document tree of deeply nested text (QDomDocument::setContent)
// takes time that grows faster than the square of the depth, and walking such
// a tree recursively takes stack in step with it; text that nests beyond
// what its format needs is refused before any tree is built.
namespace XmlNesting {

// The line of the first element that lies deeper than maxDepth (the root
// element lies at depth 1), or 0 when none does. Reads the text once with a
// stream reader and builds nothing. Text that is not well-formed XML before
// such an element gives 0: the parse that follows reports the damage.
qint64 LineBeyondDepth(const QByteArray& text, int maxDepth);

}  // namespace XmlNesting
