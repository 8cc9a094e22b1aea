#pragma once

// A stand-in for the main window in view tests: it hosts views, their
// inspectors, the one status line, an optional preview pane and a search
// field, and drives them the way the main window does (tab switching, tab
// removal, layout, menu enabling, document updates, closing). Its window
// answers the document views' calls of the main window and keeps them.
//
//   viewtest::ViewTestHost host;                 // window with its status line
//   auto* view = new MyView;                     // any clsView
//   view->setctlInspector(host.AddInspector(new MyInspector));
//   const int tab = host.AddView(view);          // embedded hidden, one tab
//   host.SwitchTabView(tab);                     // deactivate old, activate new
//   host.RemoveTab(tab);                         // deactivate, close, drop
//
// Header only, so that any view test can include it ("views/ViewTestHost.h")
// and link nothing more than the views it tests.

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/widgets/ZNT_MoveTo.h"
#include "views/document/IManagerWindow.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"
#include "views/document/winFullscreen.h"

namespace viewtest {

// The main window as the document views see it. It keeps each call they make
// of it, in order, and passes it on to the test's hook when one is set. Once
// it has accepted to close, it closes the full-screen readers it opened, then
// its views.
class HostWindow : public QWidget, public IManagerWindow {
 public:
  struct Call {
    QString sName;  // "DocumentReadFullscreen" or "DocumentUpdate"
    DocumentPtr oDocument;
  };

  void DocumentReadFullscreen(const DocumentPtr& document) override {
    calls.push_back({QStringLiteral("DocumentReadFullscreen"), document});
    if (fnDocumentReadFullscreen) fnDocumentReadFullscreen(document);
  }
  void DocumentUpdate(const DocumentPtr& document) override {
    calls.push_back({QStringLiteral("DocumentUpdate"), document});
    if (fnDocumentUpdate) fnDocumentUpdate(document);
  }

  std::vector<Call> calls;
  std::function<void(const DocumentPtr&)> fnDocumentReadFullscreen;
  std::function<void(const DocumentPtr&)> fnDocumentUpdate;

 protected:
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    winFullscreen::CloseReaders(this);
    clsView::CloseViews(this);
  }
};

class ViewTestHost {
 public:
  static constexpr int kStatusBarHeight = 23;
  static constexpr int kInspectorWidth = 256;
  static constexpr int kPreviewHeight = 200;

  explicit ViewTestHost(int width = 1000, int height = 700, int leftSplit = 180) {
    m_iLeftSplit = leftSplit;
    window.resize(width, height);
    // The status line is made at run time, embedded at (0, 0) with its
    // designed size, then given its height.
    ctlStatusBar = new ccStatusBar(&window);
    ZNT_MoveTo::MoveTo(ctlStatusBar, 0, 0);
    ctlStatusBar->resize(ctlStatusBar->width(), kStatusBarHeight);
    searchField = new QLineEdit(&window);
    window.fnDocumentUpdate = [this](const clsView::DocumentPtr& document) {
      DocumentUpdate(document);
    };
    PositionControls();
  }

  ~ViewTestHost() {
    winFullscreen::CloseReaders(&window);
    clsView::CloseViews(&window);
    window.fnDocumentUpdate = nullptr;
  }

  ViewTestHost(const ViewTestHost&) = delete;
  ViewTestHost& operator=(const ViewTestHost&) = delete;

  // Embeds the view hidden, appends it with a tab captioned with its
  // Caption(), and answers the tab's index. The host does not activate it.
  int AddView(clsView* view) {
    view->setParent(&window);
    view->hide();
    views.emplace_back(view);
    tabCaptions.append(view->Caption());
    return static_cast<int>(views.size()) - 1;
  }

  // Embeds an inspector hidden; answers it, for setctlInspector.
  template <class Inspector>
  Inspector* AddInspector(Inspector* inspector) {
    inspector->setParent(&window);
    inspector->hide();
    return inspector;
  }

  // Embeds the preview pane (the window owns it from then on), shown under
  // views whose HasPreview() is true.
  void SetPreview(QWidget* preview) {
    preview->setParent(&window);
    preview->hide();
    ctlPreview = preview;
  }

  // The main window's tab switch, step by step.
  void SwitchTabView(int index) {
    if (index < 0 || index >= static_cast<int>(views.size())) return;
    clsView* next = views[index];
    if (next == activeView) return;
    clsView* previous = activeView;
    if (previous) {
      previous->setctlStatusBar(nullptr);
      previous->DeactivateView();
    }
    next->setctlStatusBar(ctlStatusBar);
    activeView = next;
    ccInspector* oldInspector = previous ? previous->ctlInspector() : nullptr;
    if (oldInspector && oldInspector != next->ctlInspector()) oldInspector->hide();
    if (next->ctlInspector()) next->ctlInspector()->show();
    next->ActivateView();
    PositionControls();
    for (const auto& view : views) {
      if (view) view->setVisible(view == next);
    }
    if (ctlPreview) ctlPreview->setVisible(next->HasPreview());
    searchField->setVisible(!next->HideDocumentSearch());
    selectedTab = index;
  }

  // The tab strip removed the tab: the view leaves, and the strip selects the
  // tab now at that place (or the last one).
  void RemoveTab(int index) {
    if (index < 0 || index >= static_cast<int>(views.size())) return;
    QPointer<clsView> view = views[index];
    if (view && view == activeView) {
      view->DeactivateView();
      activeView = nullptr;
    }
    if (view) view->close();
    views.erase(views.begin() + index);
    tabCaptions.removeAt(index);
    selectedTab = -1;
    if (!views.empty()) SwitchTabView(std::min(index, static_cast<int>(views.size()) - 1));
  }

  // The window's layout: the status line along the bottom right of the
  // source list, the active view in the content area, its inspector at the
  // right, the preview under the view.
  void PositionControls() {
    const int width = window.width();
    const int height = window.height();
    ZNT_MoveTo::MoveTo(ctlStatusBar, m_iLeftSplit, height - ctlStatusBar->height(),
                       width - m_iLeftSplit, -1);
    ctlStatusBar->PositionControls();
    const int contentHeight = height - ctlStatusBar->height();
    ZNT_MoveTo::MoveTo(searchField, 0, 0, m_iLeftSplit, -1);
    if (!activeView) return;
    ccInspector* inspector = activeView->ctlInspector();
    const int inspectorWidth = inspector ? kInspectorWidth : 0;
    const int viewWidth = width - m_iLeftSplit - inspectorWidth;
    const bool preview = ctlPreview && activeView->HasPreview();
    const int viewHeight = preview ? contentHeight - kPreviewHeight : contentHeight;
    if (inspector) ZNT_MoveTo::MoveTo(inspector, width - inspectorWidth, 0, inspectorWidth, contentHeight);
    if (preview) ZNT_MoveTo::MoveTo(ctlPreview, m_iLeftSplit, viewHeight, viewWidth, kPreviewHeight);
    ZNT_MoveTo::MoveTo(activeView, m_iLeftSplit, 0, viewWidth, viewHeight);
    activeView->PositionControls();
  }

  // The window's menu-enabling step, for the active view.
  void EnableMenuItems() {
    if (activeView) activeView->EnableMenuItems();
  }

  // After a document record changed and was saved.
  void DocumentUpdate(const clsView::DocumentPtr& document) {
    if (!activeView) return;
    activeView->DocumentUpdate(document);
    if (ccInspector* inspector = activeView->ctlInspector(); inspector && !inspector->isHidden()) {
      inspector->Update();
    }
  }

  HostWindow window;
  ccStatusBar* ctlStatusBar = nullptr;
  QLineEdit* searchField = nullptr;
  QWidget* ctlPreview = nullptr;
  std::vector<QPointer<clsView>> views;
  QStringList tabCaptions;
  QPointer<clsView> activeView;
  int selectedTab = -1;
  int m_iLeftSplit = 0;
};

}  // namespace viewtest
