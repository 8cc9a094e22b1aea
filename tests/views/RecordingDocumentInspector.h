#pragma once

// A stand-in for the document inspector beside the library and online search
// views: it keeps what the view told it. Header only.

#include <QStringList>
#include <memory>

#include "views/document/ccInspector.h"
#include "views/document/IDocumentInspectorLink.h"

namespace viewtest {

class RecordingDocumentInspector : public ccInspector, public IDocumentInspectorLink {
 public:
  void ClearDocumentView() override { calls << QStringLiteral("ClearDocumentView"); }
  void setMultipleDocuments(bool multiple) override { m_bMultiple = multiple; }
  void setDocument(const std::shared_ptr<DataFile::Document>& document) override {
    m_oDocument = document;
  }
  void Display() override {
    calls << QStringLiteral("Display");
    shownDocument = m_oDocument;
    shownMultiple = m_bMultiple;
  }

  std::shared_ptr<DataFile::Document> EditedDocument() const override { return nullptr; }

  QStringList calls;
  // What the last Display showed.
  std::shared_ptr<DataFile::Document> shownDocument;
  bool shownMultiple = false;

 private:
  std::shared_ptr<DataFile::Document> m_oDocument;
  bool m_bMultiple = false;
};

}  // namespace viewtest
