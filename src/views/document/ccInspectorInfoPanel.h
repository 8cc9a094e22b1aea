#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

class QScrollBar;
class ccDocumentInfo;
class ccDocumentInfoEdit;
class clsDocumentLibrary;

namespace DataFile {
class Document;
}

// The Info tab's content: shows one document either read-only
// (ccDocumentInfo) or in the metadata editor (ccDocumentInfoEdit) while
// editing. Either view, when taller than the panel, is scrolled by a vertical
// bar and the wheel; in the editor a field that takes the keyboard is also
// scrolled into sight. The panel decides nothing about the document; its
// owner switches the mode, hands in the document and the library, and lays
// it out.
class ccInspectorInfoPanel : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  explicit ccInspectorInfoPanel(QWidget* parent = nullptr);
  ~ccInspectorInfoPanel() override;

  // Shows the document in the visible view; a new document object starts at
  // the top. Does not lay out: PositionControls follows.
  void DisplayDocument(const DocumentPtr& document);
  // In edit mode, has the editor write its fields into the document.
  void FinishEditing();
  // In edit mode, the base name of the PDF file that the document will call
  // for once FinishEditing has written the editor's fields
  // (ccDocumentInfoEdit::EditedBaseFileName); else empty.
  QString EditedBaseFileName() const;
  // Switches between the display and the editor; neither redisplays nor lays out.
  bool IsEditing() const { return m_bIsEditing; }
  void setIsEditing(bool value);
  // Lays the visible view out in the panel's size and decides on the scroll bar.
  void PositionControls();
  // Handed on to the editor, which keeps the library's lists in step.
  const LibraryPtr& DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(const LibraryPtr& library);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the bar over the visible view when it is taller than the panel,
  // with the overflow as its range; hides it, the view at the top, when not.
  void FitScrollBar(QWidget* view);
  // Scrolls the editor so that the control, one of its own, is in sight.
  void ScrollIntoView(const QWidget* control);
  void vScroll_ValueChanged(QScrollBar* sender);
  // dY is positive downwards. True: the wheel is handled.
  bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

  bool m_bIsEditing = false;
  bool m_bPlacingEditor = false;  // while PositionControls lays the editor out
  // The application's focus changes, heard while the panel's controls exist.
  QMetaObject::Connection m_focusConnection;
  LibraryPtr m_oDocumentLibrary;

  ccDocumentInfo* ctlDocumentInfo;
  ccDocumentInfoEdit* ctlDocumentEdit;
  QScrollBar* vScroll;
};
