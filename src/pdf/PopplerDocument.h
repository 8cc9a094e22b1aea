#pragma once

#include <QBuffer>
#include <QByteArray>

#include <memory>

namespace Poppler {
class Document;
}

// A Poppler document read from the bytes of a PDF file held in memory. The
// documents made from one QByteArray share its bytes: each reads them through
// a device of its own, so that every thread can have a document of its own
// without a copy of the file, and none reads the file on disk again (which
// may have been renamed or replaced since it was read). Poppler's error sink
// is installed before the first one is made.
class PopplerDocument {
 public:
  explicit PopplerDocument(const QByteArray& bytes);
  ~PopplerDocument();
  PopplerDocument(const PopplerDocument&) = delete;
  PopplerDocument& operator=(const PopplerDocument&) = delete;

  // Whether Poppler could read the bytes as a document (it may still be locked).
  bool IsOpen() const { return m_oDocument != nullptr; }
  Poppler::Document* get() const { return m_oDocument.get(); }
  Poppler::Document* operator->() const { return m_oDocument.get(); }
  Poppler::Document& operator*() const { return *m_oDocument; }

 private:
  // Declared before the document, which reads from it until it is gone.
  QBuffer m_oDevice;
  std::unique_ptr<Poppler::Document> m_oDocument;
};
