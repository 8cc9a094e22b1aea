#include "views/document/ccInspectorInfoPanel.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "views/document/ccDocumentInfo.h"
#include "views/document/ccDocumentInfoEdit.h"

ccInspectorInfoPanel::ccInspectorInfoPanel(QWidget* parent) : QWidget(parent) {
  resize(223, 320);
  ctlDocumentInfo = new ccDocumentInfo(this);
  ctlDocumentInfo->setObjectName(QStringLiteral("ctlDocumentInfo"));
  ctlDocumentInfo->setGeometry(248, 0, 223, 320);
  ctlDocumentEdit = new ccDocumentInfoEdit(this);
  ctlDocumentEdit->setObjectName(QStringLiteral("ctlDocumentEdit"));
  ctlDocumentEdit->setGeometry(483, 0, 204, 415);
  ctlDocumentEdit->hide();
  vScroll = new QScrollBar(Qt::Vertical, this);
  vScroll->setObjectName(QStringLiteral("vScroll"));
  vScroll->setGeometry(207, 0, 16, 320);
  vScroll->setRange(0, 100);
  vScroll->setValue(0);
  vScroll->setSingleStep(1);
  vScroll->setPageStep(20);
  // The display follows when the thumb is let go, not while it is dragged.
  vScroll->setTracking(false);
  vScroll->hide();
  connect(vScroll, &QScrollBar::valueChanged, this, [this] {
    AppServices::Guard(QStringLiteral("ccInspectorInfoPanel.vScroll_ValueChanged"),
                       [this] { vScroll_ValueChanged(vScroll); });
  });
}

void ccInspectorInfoPanel::setDocumentLibrary(const LibraryPtr& library) {
  m_oDocumentLibrary = library;
  ctlDocumentEdit->setDocumentLibrary(library);
}

void ccInspectorInfoPanel::setIsEditing(bool value) {
  if (value == m_bIsEditing) return;
  m_bIsEditing = value;
  ctlDocumentEdit->setVisible(m_bIsEditing);
  ctlDocumentInfo->setVisible(!m_bIsEditing);
  if (ctlDocumentInfo->isHidden()) vScroll->hide();
}

void ccInspectorInfoPanel::DisplayDocument(const DocumentPtr& document) {
  if (!IsEditing()) {
    if (ctlDocumentInfo->Document() != document) {
      ctlDocumentInfo->setDocument(document);
      if (!vScroll->isHidden()) vScroll->setValue(0);
    }
    ctlDocumentInfo->Display();
  } else {
    ctlDocumentEdit->setDocument(document);
    ctlDocumentEdit->Display();
  }
}

void ccInspectorInfoPanel::FinishEditing() {
  if (IsEditing()) ctlDocumentEdit->FinishEditing();
}

void ccInspectorInfoPanel::PositionControls() {
  const int w = width();
  const int h = height();
  if (ctlDocumentInfo->isHidden()) {
    if (!ctlDocumentEdit->isHidden()) {
      ZNT_MoveTo::MoveTo(ctlDocumentEdit, 0, 0, w, h);
      ctlDocumentEdit->PositionControls();
    }
    return;
  }
  const bool barWasShown = !vScroll->isHidden();
  ZNT_MoveTo::MoveTo(ctlDocumentInfo, 0, barWasShown ? -vScroll->value() : 0);
  ctlDocumentInfo->resize(w - vScroll->width(), ctlDocumentInfo->height());
  ctlDocumentInfo->PositionControls();
  if (h < ctlDocumentInfo->height()) {
    // A bar shown afresh starts where the display stands: at the top.
    if (!barWasShown) vScroll->setValue(0);
    vScroll->show();
    ZNT_MoveTo::MoveTo(vScroll, w - vScroll->width(), 0, -1, h);
    vScroll->setMaximum(ctlDocumentInfo->height() - h);
  } else {
    vScroll->hide();
  }
}

void ccInspectorInfoPanel::vScroll_ValueChanged(QScrollBar* sender) {
  if (!ctlDocumentInfo->isHidden()) ctlDocumentInfo->move(ctlDocumentInfo->x(), -sender->value());
  if (!ctlDocumentEdit->isHidden()) ctlDocumentEdit->move(ctlDocumentEdit->x(), -sender->value());
}

bool ccInspectorInfoPanel::Event_MouseWheel(int /*x*/, int /*y*/, int /*deltaX*/, int deltaY) {
  // Only a display taller than the panel scrolls; without the bar there is
  // nothing out of sight to bring in.
  if (!vScroll->isHidden()) vScroll->setValue(vScroll->value() + deltaY);
  return true;
}

void ccInspectorInfoPanel::wheelEvent(QWheelEvent* event) {
  // Qt counts the wheel turned away from the user as positive; the panel
  // scrolls down for a positive delta.
  const QPoint at = event->position().toPoint();
  const bool handled = Event_MouseWheel(at.x(), at.y(), -event->angleDelta().x(), -event->angleDelta().y());
  event->setAccepted(handled);
}
