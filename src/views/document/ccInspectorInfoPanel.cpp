#include "views/document/ccInspectorInfoPanel.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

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
  // The editor changes its height as its texts are typed; the bar follows.
  ctlDocumentEdit->installEventFilter(this);
  m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && !ctlDocumentEdit->isHidden() && ctlDocumentEdit->isAncestorOf(now)) ScrollIntoView(now);
  });
}

// Focus moves while the children are deleted must not reach the panel.
ccInspectorInfoPanel::~ccInspectorInfoPanel() { disconnect(m_focusConnection); }

void ccInspectorInfoPanel::setDocumentLibrary(const LibraryPtr& library) {
  m_oDocumentLibrary = library;
  ctlDocumentEdit->setDocumentLibrary(library);
}

void ccInspectorInfoPanel::setIsEditing(bool value) {
  if (value == m_bIsEditing) return;
  m_bIsEditing = value;
  ctlDocumentEdit->setVisible(m_bIsEditing);
  ctlDocumentInfo->setVisible(!m_bIsEditing);
  // Each view starts at the top; PositionControls decides on the bar afresh.
  vScroll->hide();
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

QString ccInspectorInfoPanel::EditedBaseFileName() const {
  return IsEditing() ? ctlDocumentEdit->EditedBaseFileName() : QString();
}

void ccInspectorInfoPanel::PositionControls() {
  // Either view leaves room for the bar, so that its text wraps alike with
  // the bar or without it.
  const int w = width();
  const int top = vScroll->isHidden() ? 0 : -vScroll->value();
  if (ctlDocumentInfo->isHidden()) {
    if (!ctlDocumentEdit->isHidden()) {
      // The editor takes the height of its content, and the bar follows it
      // once that is known.
      m_bPlacingEditor = true;
      ZNT_MoveTo::MoveTo(ctlDocumentEdit, 0, top, w - vScroll->width(), height());
      ctlDocumentEdit->PositionControls();
      m_bPlacingEditor = false;
      FitScrollBar(ctlDocumentEdit);
    }
    return;
  }
  ZNT_MoveTo::MoveTo(ctlDocumentInfo, 0, top);
  ctlDocumentInfo->resize(w - vScroll->width(), ctlDocumentInfo->height());
  ctlDocumentInfo->PositionControls();
  FitScrollBar(ctlDocumentInfo);
}

void ccInspectorInfoPanel::FitScrollBar(QWidget* view) {
  const int h = height();
  if (h < view->height()) {
    // A bar shown afresh starts where the view stands: at the top.
    if (vScroll->isHidden()) {
      vScroll->setValue(0);
      view->move(view->x(), 0);
    }
    vScroll->show();
    ZNT_MoveTo::MoveTo(vScroll, width() - vScroll->width(), 0, -1, h);
    vScroll->setMaximum(view->height() - h);
  } else {
    vScroll->hide();
    view->move(view->x(), 0);
  }
}

void ccInspectorInfoPanel::ScrollIntoView(const QWidget* control) {
  if (vScroll->isHidden()) return;
  // With a few pixels round it, so that its border and its label's line show.
  constexpr int kRoom = 4;
  const int top = control->mapTo(ctlDocumentEdit, QPoint(0, 0)).y() - kRoom;
  const int bottom = top + control->height() + 2 * kRoom;
  if (top < vScroll->value()) {
    vScroll->setValue(top);
  } else if (bottom > vScroll->value() + height()) {
    vScroll->setValue(std::min(top, bottom - height()));
  }
}

bool ccInspectorInfoPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ctlDocumentEdit && event->type() == QEvent::Resize && !m_bPlacingEditor &&
      !ctlDocumentEdit->isHidden())
    FitScrollBar(ctlDocumentEdit);
  return QWidget::eventFilter(watched, event);
}

void ccInspectorInfoPanel::vScroll_ValueChanged(QScrollBar* sender) {
  if (!ctlDocumentInfo->isHidden()) ctlDocumentInfo->move(ctlDocumentInfo->x(), -sender->value());
  if (!ctlDocumentEdit->isHidden()) ctlDocumentEdit->move(ctlDocumentEdit->x(), -sender->value());
}

bool ccInspectorInfoPanel::Event_MouseWheel(int /*x*/, int /*y*/, int /*deltaX*/, int deltaY) {
  // Only a view taller than the panel scrolls; without the bar there is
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
