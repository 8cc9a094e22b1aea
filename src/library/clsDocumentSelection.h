#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace DataFile {
class Document;
}

// The documents the user has selected in the library, in the order given and
// by id. Every change ends with one call of the change callback, made after
// the contents have changed. Main thread only.
class clsDocumentSelection {
 public:
  using SelectionChangedDelegate = std::function<void()>;
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // The callback may be empty.
  explicit clsDocumentSelection(SelectionChangedDelegate selectionChanged = {});

  void Clear();
  int Count() const;
  // A copy of the selected documents, in selection order.
  std::vector<DocumentPtr> Documents() const;
  // The selected document at the index, counted from 0; OutOfBoundsException
  // outside 0 to Count() - 1.
  DocumentPtr Documents(int index) const;
  // Makes the documents, in their order, the selection. A document whose id
  // is already among those before it is taken once.
  void setDocuments(const std::vector<DocumentPtr>& documents);
  // Whether a document with the document's id is selected.
  bool HasDocument(const DataFile::Document& document) const;
  bool HasDocument(const DocumentPtr& document) const { return document && HasDocument(*document); }
  // Takes the document with the document's id out of the selection; nothing
  // happens, and nothing is called, when it is not selected.
  void Remove(const DataFile::Document& document);
  void Remove(const DocumentPtr& document) {
    if (document) Remove(*document);
  }

 private:
  void SelectionChanged() const;

  std::vector<DocumentPtr> m_aroDocument;
  SelectionChangedDelegate m_dgSelectionChanged;
  // Id of each selected document -> its position in m_aroDocument.
  std::unordered_map<int, int> m_dict;
};
