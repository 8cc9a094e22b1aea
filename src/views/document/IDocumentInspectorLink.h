#pragma once

#include <memory>

namespace DataFile {
class Document;
}

// What the library view and the online search view tell the document
// inspector beside them. The document inspector implements it; a view reaches
// it through its ctlInspector.
class IDocumentInspectorLink {
 public:
  // Ties the inspector to no document tab, so that it offers no search in one.
  virtual void ClearDocumentView() = 0;
  // Whether several documents are selected (shown as a notice without one).
  virtual void setMultipleDocuments(bool multiple) = 0;
  // The document to show, or none; the caller then calls Display.
  virtual void setDocument(const std::shared_ptr<DataFile::Document>& document) = 0;
  virtual void Display() = 0;
  // The document whose edit is in progress; nullptr while nothing is edited.
  virtual std::shared_ptr<DataFile::Document> EditedDocument() const = 0;

 protected:
  ~IDocumentInspectorLink() = default;
};
