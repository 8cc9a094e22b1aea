/*
 * Supplies the platform's viewer factory and the base class's defaults. Every document, page, zoom
 * and print operation here throws ZNT_NotImplementedException naming its member, so a subclass
 * must override each one it supports. Key presses run from keyPressEvent through HandleKeyDown to
 * the set handler or to KeyDown, and the answer decides whether Qt treats the event as accepted.
 */
#include "pdf/viewer/clsPDFViewer.h"

#include <QKeyEvent>

#include "foundation/Exceptions.h"
#include "pdf/viewer/ccPopplerPDFViewer.h"

namespace PDFViewer {

// Each call makes a new ccPopplerPDFViewer; a given parent owns it under Qt's parent-child rule,
// otherwise the caller must delete it.
clsPDFViewer* CreateViewerControl(QWidget* parent) { return new ccPopplerPDFViewer(parent); }

}  // namespace PDFViewer

namespace {
// The message is the class and member, e.g. "clsPDFViewer.ZoomIn"; [[noreturn]] lets the non-void
// stubs below end without a return.
[[noreturn]] void NotImplemented(const char* operation) {
  throw ZNT_NotImplementedException(QStringLiteral("clsPDFViewer.") +
                                    QString::fromLatin1(operation));
}
}  // namespace

clsPDFViewer::clsPDFViewer(QWidget* parent) : QWidget(parent) {}

clsPDFViewer::~clsPDFViewer() = default;

bool clsPDFViewer::AutoScales() const { NotImplemented("AutoScales"); }
void clsPDFViewer::setAutoScales(bool) { NotImplemented("AutoScales"); }
bool clsPDFViewer::CanGoToNextPage() const { NotImplemented("CanGoToNextPage"); }
bool clsPDFViewer::CanGoToPreviousPage() const { NotImplemented("CanGoToPreviousPage"); }
int clsPDFViewer::CurrentPageNumber() const { NotImplemented("CurrentPageNumber"); }
std::shared_ptr<clsPDFSearchResult> clsPDFViewer::CurrentSelection() const {
  NotImplemented("CurrentSelection");
}
void clsPDFViewer::setCurrentSelection(std::shared_ptr<clsPDFSearchResult>) {
  NotImplemented("CurrentSelection");
}
PDFViewer::PDFDisplayMode clsPDFViewer::DisplayMode() const { NotImplemented("DisplayMode"); }
void clsPDFViewer::setDisplayMode(int) { NotImplemented("DisplayMode"); }
std::shared_ptr<IPDFDocument> clsPDFViewer::Document() const { NotImplemented("Document"); }
void clsPDFViewer::setDocument(std::shared_ptr<IPDFDocument>) { NotImplemented("Document"); }
void clsPDFViewer::GoToNextPage() { NotImplemented("GoToNextPage"); }
void clsPDFViewer::GoToPreviousPage() { NotImplemented("GoToPreviousPage"); }
void clsPDFViewer::Print() { NotImplemented("Print"); }
void clsPDFViewer::ZoomIn() { NotImplemented("ZoomIn"); }
void clsPDFViewer::ZoomOut() { NotImplemented("ZoomOut"); }

bool clsPDFViewer::HandleKeyDown(const QString& characters) {
  // A set handler takes over entirely: KeyDown is not asked even when the handler returns false.
  if (m_fnKeyDownHandler) return m_fnKeyDownHandler(characters);
  return KeyDown(characters);
}

void clsPDFViewer::HandlePageChange() {
  if (m_fnPageChangedHandler) m_fnPageChangedHandler();
}

bool clsPDFViewer::KeyDown(const QString&) { return false; }

void clsPDFViewer::keyPressEvent(QKeyEvent* event) {
  // Ignoring the event lets Qt pass the key on to the parent widget.
  if (HandleKeyDown(event->text()))
    event->accept();
  else
    event->ignore();
}
