#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class PaneToolBar;
class QLabel;
class ccPdfViewer;
class clsDocumentLibrary;

namespace DataFile {
class Document;
}

// The preview pane under the library's document list: the PDF of the
// selected document with a toolbar above it. The pane zooms and prints on its
// own; stepping through the list and every other way of reading or sending
// the document leave it as signals to the main window.
//
// Display() reloads the viewer only when the document's file hash differs
// from the one last loaded, so showing the same file again keeps page, zoom
// and scroll position. File > Print ("FilePrint") prints the shown PDF while
// the pane is visible and its viewer holds a document.
class ccPreview : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  explicit ccPreview(QWidget* parent = nullptr);
  ~ccPreview() override;

  // The library whose file store holds the documents' PDFs; set before the
  // first Display.
  const LibraryPtr& DocumentLibrary() const { return m_oLibrary; }
  void setDocumentLibrary(LibraryPtr library) { m_oLibrary = std::move(library); }

  // Shows the document (nullptr empties the pane) and sets the buttons.
  // Raises NilObjectException without a library. When the viewer cannot load
  // the new file (a file that cannot be read or copied, a damaged or empty
  // PDF), the pane shows no pages but a notice that says so in words
  // (stNotice), with the buttons of a missing file, and the failure is
  // logged; the same file is not tried again until another one was shown.
  void Display(const DocumentPtr& document);
  // Fits the viewer into the pane under the toolbar.
  void PositionControls();

  // The document last given to Display.
  const DocumentPtr& Document() const { return m_oDocument; }
  PaneToolBar* cvToolbar() const { return m_cvToolbar; }
  // Why the file shown has no pages; hidden while it has.
  QLabel* stNotice() const { return m_stNotice; }
  ccPdfViewer* ctlPdfViewer() const { return m_ctlPdfViewer; }

 signals:
  void DocumentEmail(const DocumentPtr& document);
  void DocumentNext();
  void DocumentOpenPDF(const DocumentPtr& document);
  void DocumentOpenURL(const DocumentPtr& document);
  void DocumentPrevious();
  void DocumentReadFullscreen(const DocumentPtr& document);
  // When the pane is first shown.
  void Open();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void cvToolbar_Action(const QString& name, const QString& caption);

 private:
  void Event_Open();
  void AddMenuHandlers();
  void Event_EnableMenuItems();
  bool _FilePrint_Action();
  // Enables the document buttons for the document and whether its file can be shown.
  void EnableButtons(bool fileOk);
  bool ViewerHoldsDocument() const;

  PaneToolBar* m_cvToolbar = nullptr;
  ccPdfViewer* m_ctlPdfViewer = nullptr;
  QLabel* m_stNotice = nullptr;
  LibraryPtr m_oLibrary;
  DocumentPtr m_oDocument;
  QString m_sFileHash;
  // The viewer could not load the file of m_sFileHash.
  bool m_bLoadFailed = false;
  bool m_bOpened = false;
};
