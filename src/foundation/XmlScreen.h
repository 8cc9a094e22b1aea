#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <atomic>

// Markup on which a stream reader (QXmlStreamReader) spends time growing with
// the square of its length within a single token, where a reader cannot look
// at a stop flag: a tag with very many attributes (each one is compared with
// those before it), and a document type with declarations of its own (its
// attribute lists are handled the same way, and its entities can stand for
// texts many times longer than the document). XML text from outside is looked
// over for them, in one pass that builds nothing, before it is read.
namespace XmlScreen {

// What looking over the text found.
struct Finding {
  enum class Kind { kNone, kDeclarations, kManyAttributes };
  Kind kind = Kind::kNone;
  // The line (from 1) where the tag or the document type found begins; 0
  // when nothing was found.
  qint64 line = 0;
};

// Looks for a document type with declarations of its own (an internal
// subset) and for a tag with more than maxAttributes attributes in text of
// UTF-8: the markup looked for is ASCII, whose bytes stand for nothing else
// there, so that bytes that are no UTF-8 hide none of it. Text that is no
// well-formed XML is looked over as far as it can be; what else is wrong with
// it is for the reader to find. Gives up, having found nothing, as soon as
// *stop turns true, when stop is given.
Finding Look(QByteArrayView text, int maxAttributes, const std::atomic<bool>* stop = nullptr);

}  // namespace XmlScreen
