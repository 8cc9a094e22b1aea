#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class IManagerWindow;
class PaneToolBar;
class QLabel;
class ccPdfViewer;
class clsDocumentLibrary;
class clsPDFViewer;
class winFullscreenInfo;
class winFullscreenNotes;

namespace DataFile {
class Document;
}

// The full-screen reader: one document's PDF over the whole screen, without
// title bar, window controls or menu bar, under a toolbar of big icons
// without labels (Exit, previous and next page, one or two pages, page by
// page or continuous, three zooms, Info and Notes) ending in the page label
// "Page N of M". Esc in the viewer or Exit closes it. Info and Notes open one
// floating window each: the document's details, and its notes, which are
// stored whenever that window closes.
//
// The main window opens a reader through Open for every request and keeps no
// reference to it; the reader tells it of stored notes through DocumentUpdate.
// Layout and zoom start afresh in every reader. The reader, its floating
// windows and the main window know each other only through guarded pointers.
//
// Closing closes the notes window first (storing the notes), then the info
// window, then lets go of the main window. When the notes cannot be stored
// for a fault of the program, the notes window and the reader stay open with
// the text; a disk that refuses them (read-only, full, failing) or a library
// file found damaged is told instead, and both close (winFullscreenNotes).
class winFullscreen : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  // A new reader, hidden: nothing is shown before Display has succeeded.
  explicit winFullscreen(QWidget* parent = nullptr);
  ~winFullscreen() override;

  // How the main window opens a reader: a new one for the main window and
  // its library shows the document full screen. When Display raises (no
  // file name: NilObjectException; a file that cannot be opened:
  // RuntimeException "Unable to open file (...)"), the reader is destroyed
  // unshown and the exception passes on. Main thread only.
  static winFullscreen* Open(QWidget* manager, LibraryPtr library, const DocumentPtr& document);
  // Closes every reader that the main window opened, each storing its notes;
  // the main window calls it first when it closes. False when a reader
  // stayed open because its notes could not be stored.
  static bool CloseReaders(const QWidget* manager);

  // Shows the document: opens the library's own file (no copy) in the viewer,
  // single page continuous and fitted, and writes the page label. The
  // document is kept before anything can fail, so that Notes and Info work.
  void Display(const DocumentPtr& document);
  // Shows the window over the whole screen, the viewer taking the keys.
  void Show();
  // Stores the text as the document's notes, commits and tells the main
  // window, while the document's row exists; a document deleted meanwhile
  // stores nothing (its id may pass to a later document). A database error
  // passes on, rolled back, with nothing committed or told.
  void SaveNotes(const QString& text);

  const DocumentPtr& Document() const { return m_oDocument; }
  const LibraryPtr& DocumentLibrary() const { return m_oLibrary; }
  void setDocumentLibrary(LibraryPtr library) { m_oLibrary = std::move(library); }
  // The main window that opened the reader; let go when the reader closes.
  QWidget* wManager() const { return m_wManager; }
  void setwManager(QWidget* manager) { m_wManager = manager; }
  // The floating windows while they are open; each clears its own when it closes.
  winFullscreenInfo* wInfo() const;
  void setwInfo(winFullscreenInfo* window);
  winFullscreenNotes* wNotes() const;
  void setwNotes(winFullscreenNotes* window);

  PaneToolBar* cvToolbar() const { return m_cvToolbar; }
  QLabel* stPage() const { return m_stPage; }
  ccPdfViewer* ctlPDF() const { return m_ctlPDF; }
  // The viewer that ctlPDF holds.
  clsPDFViewer* Viewer() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void cvToolbar_Action(const QString& name, const QString& caption);
  void ctlPDF_PageChanged();
  void Event_Close(QCloseEvent* event);
  void Event_Open();
  void DisplayPDF(const QString& file);
  IManagerWindow* Manager() const;
  void PositionControls();
  void ShowInfoWindow();
  void ShowNoteWindow();
  // Places a new floating window below the toolbar, so that its buttons stay
  // free: at the reader's left edge or at its right.
  void PlaceFloatingWindow(QWidget* window, bool atRight);
  // Sets the page layout, keeping the other pair's choice.
  void SetLayout(bool single, bool continuous);
  void UpdateStatus();
  void UpdateUI();
  bool ViewerKeyDown(const QString& key);

  PaneToolBar* m_cvToolbar = nullptr;
  QLabel* m_stPage = nullptr;
  ccPdfViewer* m_ctlPDF = nullptr;
  DocumentPtr m_oDocument;
  LibraryPtr m_oLibrary;
  QPointer<QWidget> m_wManager;
  QPointer<winFullscreenInfo> m_wInfo;
  QPointer<winFullscreenNotes> m_wNotes;
};
