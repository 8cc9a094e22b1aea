/*
 * Shows a document's details in a translucent floating tool window above the full-screen reader.
 * The panel fills the window down to a 14-pixel strip, and is re-laid out on each resize. Closing
 * the window unlinks it from its reader.
 */
#include "views/document/winFullscreenInfo.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "foundation/AppServices.h"
#include "views/document/ccInspectorInfoPanel.h"
#include "views/document/winFullscreen.h"

namespace {

// The strip of window background under the panel.
constexpr int kBottomStrip = 14;

}  // namespace

// The tool window is deleted when it closes, so each Info click after a close builds a new window.
winFullscreenInfo::winFullscreenInfo(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Info"));
  setMinimumSize(250, 300);
  resize(275, 321);

  m_ctlInfo = new ccInspectorInfoPanel(this);
  m_ctlInfo->setObjectName(QStringLiteral("ctlInfo"));
  m_ctlInfo->setGeometry(0, 0, 266, 308);

  Event_Open();
}

winFullscreenInfo::~winFullscreenInfo() = default;

void winFullscreenInfo::Event_Open() {
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor::fromRgb(kBackColor));
  setPalette(background);
  setWindowOpacity(kOpacity);
  // The panel is laid out before any document is shown, and Display lays it out again once the
  // details are filled in.
  PositionControls();
}

void winFullscreenInfo::Display(const std::shared_ptr<DataFile::Document>& document) {
  m_ctlInfo->DisplayDocument(document);
  PositionControls();
}

void winFullscreenInfo::PositionControls() {
  // At the starting size of 275×321, the panel gets 275×307.
  m_ctlInfo->setGeometry(0, 0, width(), height() - kBottomStrip);
  m_ctlInfo->PositionControls();
}

void winFullscreenInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AppServices::Guard(QStringLiteral("winFullscreenInfo.Event_Resized"), [this] { PositionControls(); });
}

void winFullscreenInfo::closeEvent(QCloseEvent* event) {
  // With the link cleared, the reader's next Info click builds a new window instead of reusing one
  // that is closing.
  if (m_wFullscreen) m_wFullscreen->setwInfo(nullptr);
  event->accept();
}
