#pragma once

#include <QCache>
#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>

#include "pdf/viewer/PDFPageLayout.h"
#include "pdf/viewer/clsPDFViewer.h"

class QPrinter;
class PDFPageRenderer;
class clsPopplerPDFSearchResult;
class PopplerDocument;
namespace PopplerErrors {
class Tally;
}
namespace Poppler {
class Document;
}

// The viewer of this platform: draws the pages that Poppler renders.
//
// Pages are rendered on a thread of the viewer's own, only those in sight and
// the row on either side, and kept in a cache of rendered pages; a page whose
// render at the present scale is not there yet is drawn from an older render,
// or blank. The viewer starts in single page continuous mode at 100 %.
class ccPopplerPDFViewer : public clsPDFViewer {
  Q_OBJECT

 public:
  // Sets up the printer before printing (the print dialog by default);
  // true prints, false cancels.
  using PrintSetup = std::function<bool(QPrinter& printer)>;

  static constexpr double kMinZoom = 0.1;
  static constexpr double kMaxZoom = 8.0;

  explicit ccPopplerPDFViewer(QWidget* parent = nullptr);
  ~ccPopplerPDFViewer() override;

  bool AutoScales() const override;
  void setAutoScales(bool autoScales) override;
  bool CanGoToNextPage() const override;
  bool CanGoToPreviousPage() const override;
  int CurrentPageNumber() const override;
  std::shared_ptr<clsPDFSearchResult> CurrentSelection() const override;
  void setCurrentSelection(std::shared_ptr<clsPDFSearchResult> hit) override;
  PDFViewer::PDFDisplayMode DisplayMode() const override;
  void setDisplayMode(int mode) override;
  std::shared_ptr<IPDFDocument> Document() const override;
  // Takes a document opened by PDFViewer::OpenDocument; any other kind raises
  // ZNT_ArgumentException and changes nothing.
  void setDocument(std::shared_ptr<IPDFDocument> document) override;
  void GoToNextPage() override;
  void GoToPreviousPage() override;
  // Asks the print set-up, then prints the chosen pages.
  void Print() override;
  void ZoomIn() override;
  void ZoomOut() override;

  void setPrintSetup(PrintSetup setup) { m_fnPrintSetup = std::move(setup); }
  // Prints the printer's page range (all pages, a range or the current page),
  // each page fitted to the paper.
  void PrintTo(QPrinter& printer);

  // The zoom factor: 1 shows a page at its size on paper.
  double Zoom() const { return m_dZoom; }
  // Pages rendered for the screen so far.
  int RenderedPageCount() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class PageView;
  friend class PageView;

  // A point to keep in the middle of the view while the layout changes: a
  // page and a point on it in points. A view scrolled to the top stays there.
  struct Anchor {
    int iPage = -1;
    QPointF oPoint;
    bool bAtTop = false;
  };

  void PositionControls();
  double PixelsPerPoint() const;
  bool IsContinuous() const;
  bool IsTwoUp() const;
  int CurrentRow() const;
  QPoint ContentOrigin() const;

  Anchor CenterAnchor() const;
  // Lays the pages out anew at the present zoom (fitted when AutoScales),
  // then brings the anchor back to the centre of the view.
  void Relayout(const Anchor& anchor);
  void UpdateScrollBars();
  void ScrollTo(int x, int y);
  void ShowPage(int page);
  void RevealHit(const clsPopplerPDFSearchResult& hit);
  void SetZoom(double zoom);
  void SetCurrentPage(int page, bool notify);
  void TrackScrolledPage();
  void ScheduleRenders();
  void OnPageRendered(quint64 generation, int page, double dpi, const QImage& image,
                      int sequence);

  void PaintPages(QPainter& painter, const QRect& exposed);
  // Keys the owner left alone that page in the layouts that are not continuous.
  bool FlipPageAtEdge(bool forward);

  std::shared_ptr<IPDFDocument> m_oDocument;
  QString m_sPath;
  // This thread's, for sizes and printing, made from the document's bytes.
  std::unique_ptr<PopplerDocument> m_oPoppler;
  std::shared_ptr<PopplerErrors::Tally> m_oErrors;
  QList<QSizeF> m_arPageSizes;
  std::shared_ptr<clsPDFSearchResult> m_oSelection;
  bool m_bSelectionShown = false;

  int m_iDisplayMode = PDFViewer::kSinglePageContinuous;
  bool m_bAutoScales = false;
  double m_dZoom = 1.0;
  int m_iCurrentPage = -1;

  PDFPageLayout m_oLayout;
  PageView* m_pView = nullptr;
  bool m_bPositioning = false;  // scrolling of our own, not the user's
  int m_iWheelAtEdge = 0;

  struct RenderedPage {
    QImage oImage;
    double dDpi = 0;
  };
  QCache<int, RenderedPage> m_oCache;
  PDFPageRenderer* m_pRenderer = nullptr;
  quint64 m_quGeneration = 0;
  int m_iReceived = 0;  // sequence number of the last page rendered
  QList<std::pair<int, double>> m_arRequested;

  PrintSetup m_fnPrintSetup;
};
