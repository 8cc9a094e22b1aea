/*
 * Keeps the active and closed flags that gate every menu handler a subclass binds, and runs the
 * closing sequence once. closeEvent always accepts, and only the first call runs Event_Close. The
 * menu bindings are dropped first; a scope guard then clears the inspector and status-line
 * pointers and requests a menu update even when ReleaseContent, the deactivation or a Close slot
 * throws.
 */
#include "views/document/clsView.h"

#include <QCloseEvent>

#include "foundation/AppServices.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuUpdater.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"

clsView::clsView(QWidget* parent) : QWidget(parent) {
  // Each menu-enabling pass for this widget becomes the EnableMenuItems signal.
  MenuHandlers::SetEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

clsView::~clsView() = default;

void clsView::ActivateView() {
  m_bActive = true;
  emit ActivateView(this);
  MenuUpdater::RequestUpdate();
}

void clsView::DeactivateView() {
  m_bActive = false;
  emit DeactivateView(this);
  MenuUpdater::RequestUpdate();
}

void clsView::EnableMenuItems() { emit EnableMenuItems(this); }

QString clsView::Caption() const { return QString(); }

void clsView::DocumentUpdate(const DocumentPtr&) {}

bool clsView::HasPreview() const { return false; }

bool clsView::HideDocumentSearch() const { return false; }

void clsView::PositionControls() {}

void clsView::ReleaseContent() {}

void clsView::CloseViews(QWidget* window) {
  if (!window) return;
  for (clsView* view : window->findChildren<clsView*>()) {
    // Views that are already closed are skipped, so CloseViews can run more than once.
    if (!view->IsClosed()) view->close();
  }
}

void clsView::AddMenuHandler(const QString& itemName, MenuHandler handler) {
  // Each name is recorded once, so that Event_Close can unbind it.
  if (!m_arsMenuItem.contains(itemName)) m_arsMenuItem.append(itemName);
  MenuHandlers::Bind(this, itemName, [this, handler = std::move(handler)] {
    // The subclass handler is called only when all three conditions hold; a false result lets the
    // command pass on.
    return !m_bClosed && m_bActive && isVisible() && handler();
  });
}

void clsView::closeEvent(QCloseEvent* event) {
  // Accepted before the check, so a close request on an already closed view is never refused.
  event->accept();
  if (m_bClosed) return;
  AppServices::Guard(QStringLiteral("clsView.Event_Close"), [this] { Event_Close(); });
}

void clsView::Event_Close() {
  m_bClosed = true;
  // A closed view takes part in no menu command, even when a subclass's
  // Close handler fails.
  for (const QString& name : std::as_const(m_arsMenuItem)) MenuHandlers::Unbind(this, name);
  MenuHandlers::SetEnableMenuItems(this, nullptr);
  struct Release {
    clsView* view;
    ~Release() {
      view->m_ctlInspector.clear();
      view->m_ctlStatusBar.clear();
      MenuUpdater::RequestUpdate();
    }
  } release{this};
  ReleaseContent();
  // Deactivation comes before Close, so listeners get DeactivateView before Close.
  if (IsActive()) DeactivateView();
  emit Close(this);
}

void clsView::Event_EnableMenuItems() {
  AppServices::Guard(QStringLiteral("clsView.Event_EnableMenuItems"), [this] { EnableMenuItems(); });
}
