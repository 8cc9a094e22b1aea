#pragma once

#include <QString>

#include <memory>

#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"

class clsDocumentLibrary;

namespace DataFile {
class DocumentCollection;
}

// The views that the window hosts, under the names the window uses for them.
// Where a view's own class is still to come, a plain stand-in of its base
// class keeps its place, with the caption and switches the window reads.

// The document list of the library (base view 0).
class PendingLibraryView : public clsView {
  Q_OBJECT

 public:
  using clsView::clsView;
  QString Caption() const override { return QStringLiteral("Library"); }
  bool HasPreview() const override { return true; }
  void setDocumentLibrary(std::shared_ptr<clsDocumentLibrary> library) { m_oLibrary = std::move(library); }
  const std::shared_ptr<clsDocumentLibrary>& DocumentLibrary() const { return m_oLibrary; }

 private:
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
};

// The inspector of documents beside the library and the online search.
class PendingDocumentInspector : public ccInspector {
  Q_OBJECT

 public:
  using ccInspector::ccInspector;
  void setDocumentLibrary(std::shared_ptr<clsDocumentLibrary> library) { m_oLibrary = std::move(library); }

 private:
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
};

// The online search (base view 3).
class PendingExternalDataView : public clsView {
  Q_OBJECT

 public:
  using clsView::clsView;
  QString Caption() const override { return m_sDataSource; }
  bool HideDocumentSearch() const override { return true; }
  void setDataSource(const QString& source) { m_sDataSource = source; }
  const std::shared_ptr<DataFile::DocumentCollection>& ResultsCollection() const { return m_oResults; }
  void setResultsCollection(std::shared_ptr<DataFile::DocumentCollection> results) {
    m_oResults = std::move(results);
  }
  void setDocumentLibrary(std::shared_ptr<clsDocumentLibrary> library) { m_oLibrary = std::move(library); }

 signals:
  void SearchComplete(bool newCollection);

 private:
  QString m_sDataSource;
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
  std::shared_ptr<DataFile::DocumentCollection> m_oResults;
};

using LibraryViewControl = PendingLibraryView;
using DocumentInspectorControl = PendingDocumentInspector;
using ExternalDataViewControl = PendingExternalDataView;
