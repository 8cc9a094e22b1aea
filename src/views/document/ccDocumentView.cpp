#include "views/document/ccDocumentView.h"

#include "pdf/clsPDFSearchResult.h"

ccDocumentView::ccDocumentView(QWidget* parent) : clsView(parent) {}

ccDocumentView::~ccDocumentView() = default;

void ccDocumentView::GotoSelection(const std::shared_ptr<clsPDFSearchResult>&) {}
