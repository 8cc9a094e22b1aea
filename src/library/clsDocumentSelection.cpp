/*
 * Holds the selected documents in a vector kept in selection order, next to a map from id to
 * vector position, so that lookup by id needs no scan. Clear, setDocuments and Remove (when a
 * document is taken out) update both containers and then call the change callback once.
 */
#include "library/clsDocumentSelection.h"

#include "database/Document.h"
#include "foundation/Exceptions.h"

clsDocumentSelection::clsDocumentSelection(SelectionChangedDelegate selectionChanged)
    : m_dgSelectionChanged(std::move(selectionChanged)) {}

void clsDocumentSelection::SelectionChanged() const {
  if (m_dgSelectionChanged) m_dgSelectionChanged();
}

void clsDocumentSelection::Clear() {
  m_aroDocument.clear();
  m_dict.clear();
  SelectionChanged();
}

// Counted from the map, which holds exactly one entry per vector element.
int clsDocumentSelection::Count() const { return static_cast<int>(m_dict.size()); }

std::vector<clsDocumentSelection::DocumentPtr> clsDocumentSelection::Documents() const {
  return m_aroDocument;
}

clsDocumentSelection::DocumentPtr clsDocumentSelection::Documents(int index) const {
  if (index < 0 || index >= static_cast<int>(m_aroDocument.size())) {
    throw OutOfBoundsException(QStringLiteral("Selection index %1 out of bounds").arg(index));
  }
  return m_aroDocument[static_cast<size_t>(index)];
}

void clsDocumentSelection::setDocuments(const std::vector<DocumentPtr>& documents) {
  m_aroDocument.clear();
  m_dict.clear();
  for (const DocumentPtr& document : documents) {
    if (!document) continue;
    // try_emplace fails for an id already present, so the first occurrence wins. The position
    // stored is the index the document is about to take.
    if (m_dict.try_emplace(document->ID(), static_cast<int>(m_aroDocument.size())).second) {
      m_aroDocument.push_back(document);
    }
  }
  SelectionChanged();
}

bool clsDocumentSelection::HasDocument(const DataFile::Document& document) const {
  return m_dict.contains(document.ID());
}

void clsDocumentSelection::Remove(const DataFile::Document& document) {
  const auto found = m_dict.find(document.ID());
  if (found == m_dict.end()) return;
  const int position = found->second;
  m_dict.erase(found);
  // Later positions shift down by one; removing position 1 of 4 turns positions 2 and 3 into 1 and
  // 2.
  m_aroDocument.erase(m_aroDocument.begin() + position);
  for (auto& entry : m_dict) {
    if (entry.second > position) --entry.second;
  }
  SelectionChanged();
}
