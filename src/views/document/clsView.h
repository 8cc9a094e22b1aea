#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"

namespace DataFile {
class Document;
}

// The base of the views of the main window's content area (the lists, the
// online search, the matching view and the document tabs). The host drives
// every view through it without knowing its kind:
//
// - it hands the view its inspector, and its status line while the view is
//   the active one;
// - it activates and deactivates the view; ActivateView and DeactivateView
//   raise the signals of the same names, without keeping count;
// - it asks the view for its caption, whether the preview pane shows under it
//   and whether the search field hides while it shows, lays it out, tells it
//   that a document changed and lets it enable menu items.
//
// Closing (close() on the view, or CloseViews on the window that holds it):
// the view first stops its own work (ReleaseContent), then an active view is
// deactivated, then Close is raised, then the inspector and the status line
// are let go. A closed view takes no further
// part in menu commands. The close and menu-enabling handling of the base
// cannot be overridden; a subclass handles the signals.
class clsView : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using MenuHandler = std::function<bool()>;

  explicit clsView(QWidget* parent = nullptr);
  ~clsView() override;

  // The inspector shown beside the view; the host sets it before it first
  // activates the view. Null once the view has closed.
  ccInspector* ctlInspector() const { return m_ctlInspector; }
  void setctlInspector(ccInspector* inspector) { m_ctlInspector = inspector; }
  // The main window's status line, lent only while the view is active.
  ccStatusBar* ctlStatusBar() const { return m_ctlStatusBar; }
  void setctlStatusBar(ccStatusBar* statusBar) { m_ctlStatusBar = statusBar; }

  void ActivateView();
  void DeactivateView();
  bool IsActive() const { return m_bActive; }
  bool IsClosed() const { return m_bClosed; }
  // Raises EnableMenuItems; the host calls it for the active view whenever
  // the menus are prepared.
  void EnableMenuItems();

  // The tab caption; "" in the base.
  virtual QString Caption() const;
  // After the host saved a change of this document; the base does nothing.
  virtual void DocumentUpdate(const DocumentPtr& document);
  // Whether the preview pane shows under the view; false in the base.
  virtual bool HasPreview() const;
  // Whether the window's search field hides while the view shows; false in the base.
  virtual bool HideDocumentSearch() const;
  // After the host moved and sized the view; the base does nothing.
  virtual void PositionControls();

  // Closes every view in the widget's tree; the host calls it when its window
  // has accepted to close.
  static void CloseViews(QWidget* window);

 signals:
  void ActivateView(clsView* sender);
  void Close(clsView* sender);
  void DeactivateView(clsView* sender);
  void EnableMenuItems(clsView* sender);

 protected:
  // Takes part in the menu command of that item name ("FilePrint") while the
  // view is active, shown and not closed; otherwise the command passes on.
  void AddMenuHandler(const QString& itemName, MenuHandler handler);

  void closeEvent(QCloseEvent* event) final;
  // The first step of closing: what the view shows or runs stops (a running
  // task, a file on show). The base has nothing to stop.
  virtual void ReleaseContent();

 private:
  // The framework's close and menu-enabling notifications of the container.
  void Event_Close();
  void Event_EnableMenuItems();

  QPointer<ccInspector> m_ctlInspector;
  QPointer<ccStatusBar> m_ctlStatusBar;
  QStringList m_arsMenuItem;
  bool m_bActive = false;
  bool m_bClosed = false;
};
