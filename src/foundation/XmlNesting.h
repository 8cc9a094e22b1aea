#pragma once

#include <QByteArray>
#include <QString>

// A bound on how deeply the elements of XML text from outside may nest.
// Building a document tree of deeply nested text (QDomDocument::setContent)
// takes time that grows faster than the square of the depth, and walking such
// a tree recursively takes stack in step with it; text that nests beyond
// what its format needs is refused before any tree is built.
//
// Check exactly the text that is then parsed: the bytes when the parser reads
// bytes (and so their declared encoding), the decoded text when it reads a
// QString. Read in any other form, the same bytes can decode to other
// characters, and hide their depth from the check.
namespace XmlNesting {

// What one reading of the text found.
struct Reading {
  // The line of the first element that lies deeper than the bound (the root
  // element lies at depth 1); 0 when none does.
  qint64 lineTooDeep = 0;
  // Why the text could not be read to its end (it is no well-formed XML, or
  // names an encoding that cannot be read); empty when it could. The reading
  // stops at the first element too deep, with no error.
  QString error;
};

// Reads the text once with a stream reader and builds nothing.
Reading Read(const QString& text, int maxDepth);
Reading Read(const QByteArray& text, int maxDepth);

}  // namespace XmlNesting
