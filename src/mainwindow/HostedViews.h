#pragma once

// The views that the window hosts, under the names the window uses for them.

#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"
#include "views/lists/ccLibraryView.h"
#include "views/online/ccExternalDataView.h"

using LibraryViewControl = ccLibraryView;
using DocumentInspectorControl = ccDocumentInspector;
using ExternalDataViewControl = ccExternalDataView;
