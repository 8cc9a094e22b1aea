#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class IPDFDocument;
class clsPDFSearchResult;
class clsPDFViewer;

namespace PDFViewer {

// The page layout of a viewer.
enum PDFDisplayMode : int {
  kSinglePage = 0,
  kSinglePageContinuous = 1,
  kTwoUp = 2,
  kTwoUpContinuous = 3,
};

// A new viewer of the platform's kind; the caller embeds and sizes it.
clsPDFViewer* CreateViewerControl(QWidget* parent = nullptr);

}  // namespace PDFViewer

// The control that shows one open PDF document. Every viewer is a subclass:
// the operations of this class itself raise ZNT_NotImplementedException, all
// but the key and page-change dispatching.
class clsPDFViewer : public QWidget {
  Q_OBJECT

 public:
  // Told the typed characters; true when it dealt with the key.
  using KeyDownDelegate = std::function<bool(const QString& characters)>;
  using PageChangeDelegate = std::function<void()>;

  explicit clsPDFViewer(QWidget* parent = nullptr);
  ~clsPDFViewer() override;

  const KeyDownDelegate& KeyDownHandler() const { return m_fnKeyDownHandler; }
  void setKeyDownHandler(KeyDownDelegate handler) { m_fnKeyDownHandler = std::move(handler); }
  const PageChangeDelegate& PageChangedHandler() const { return m_fnPageChangedHandler; }
  void setPageChangedHandler(PageChangeDelegate handler) {
    m_fnPageChangedHandler = std::move(handler);
  }

  // Whether the pages are scaled to fit the view (turned off by zooming).
  virtual bool AutoScales() const;
  virtual void setAutoScales(bool autoScales);
  virtual bool CanGoToNextPage() const;
  virtual bool CanGoToPreviousPage() const;
  // The page shown, counted from 1; 0 when no document is shown.
  virtual int CurrentPageNumber() const;
  // The search hit selected in the view, or nullptr.
  virtual std::shared_ptr<clsPDFSearchResult> CurrentSelection() const;
  // Selects a hit and scrolls it into sight; nullptr clears the selection.
  virtual void setCurrentSelection(std::shared_ptr<clsPDFSearchResult> hit);
  virtual PDFViewer::PDFDisplayMode DisplayMode() const;
  // Values other than the four display modes are ignored.
  virtual void setDisplayMode(int mode);
  virtual std::shared_ptr<IPDFDocument> Document() const;
  // Shows a document; nullptr empties the view.
  virtual void setDocument(std::shared_ptr<IPDFDocument> document);
  virtual void GoToNextPage();
  virtual void GoToPreviousPage();
  virtual void Print();
  virtual void ZoomIn();
  virtual void ZoomOut();

  // Key presses reach KeyDownHandler when it is set, else KeyDown.
  bool HandleKeyDown(const QString& characters);
  // Page changes reach PageChangedHandler, when it is set.
  void HandlePageChange();

 protected:
  // The KeyDown event, asked when no KeyDownHandler is set; false by default.
  virtual bool KeyDown(const QString& characters);
  void keyPressEvent(QKeyEvent* event) override;

 private:
  KeyDownDelegate m_fnKeyDownHandler;
  PageChangeDelegate m_fnPageChangedHandler;
};
