#pragma once

#include <QWidget>

#include <memory>

namespace DataFile {
class Document;
}

// What the document tabs and the full-screen reader ask of the main window.
// The main window implements it; a document tab finds it as the window that
// holds the tab, a reader keeps the one that opened it.
class IManagerWindow {
 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // Opens a new full-screen reader on the document; one whose PDF file
  // cannot be shown is told to the user, and opens none.
  virtual void DocumentReadFullscreen(const DocumentPtr& document) = 0;
  // After the document's record changed and was saved: the active view, the
  // preview pane and the shown inspector show it again.
  virtual void DocumentUpdate(const DocumentPtr& document) = 0;

  // The main window that holds the widget; nullptr when the widget's window
  // is anything else (or there is no widget).
  static IManagerWindow* Of(const QWidget* widget) {
    return widget ? dynamic_cast<IManagerWindow*>(widget->window()) : nullptr;
  }

 protected:
  ~IManagerWindow() = default;
};
