#include "views/document/ccDocumentView.h"

#include "pdf/clsPDFSearchResult.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"

ccDocumentView::ccDocumentView(QWidget* parent) : clsView(parent) {}

ccDocumentView::~ccDocumentView() = default;

void ccDocumentView::GotoSelection(const std::shared_ptr<clsPDFSearchResult>&) {}
