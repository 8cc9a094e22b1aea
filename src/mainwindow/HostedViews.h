#pragma once

#include <QString>

#include <memory>

#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"
#include "views/lists/ccLibraryView.h"
#include "views/online/ccExternalDataView.h"

class clsDocumentLibrary;

// The views that the window hosts, under the names the window uses for them.
// Where a view's own class is still to come, a plain stand-in of its base
// class keeps its place.

// The inspector of documents beside the library and the online search.
class PendingDocumentInspector : public ccInspector {
  Q_OBJECT

 public:
  using ccInspector::ccInspector;
  void setDocumentLibrary(std::shared_ptr<clsDocumentLibrary> library) { m_oLibrary = std::move(library); }

 private:
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
};

using LibraryViewControl = ccLibraryView;
using DocumentInspectorControl = PendingDocumentInspector;
using ExternalDataViewControl = ccExternalDataView;
