#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace DataFile {
class Document;
}

// The Notes tab of the document inspector: one text area with the notes of
// the document shown, read-only on the panel's colour until the inspector
// enters edit mode, then editable on white. Read-only, the area takes no
// focus, so it shows neither a caret nor a focus frame. FinishEditing hands
// the text back to the document; the panel never saves or commits by itself.
class ccDocumentNotes : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // The text area keeps this distance from each edge of the panel.
  static constexpr int kMargin = 5;

  explicit ccDocumentNotes(QWidget* parent = nullptr);

  // Shows the document's stored notes, replacing whatever the area held, and
  // keeps the document for FinishEditing. Does not change the edit mode.
  void DisplayDocument(const DocumentPtr& document);
  // While editing: writes the area's plain text, exactly as it stands, into
  // the document's notes, unless it equals the notes as stored (read again
  // if the document was); notes left untouched since DisplayDocument are not
  // written back. Notes stored elsewhere since DisplayDocument are newer:
  // they are kept, nothing is written, and the answer is false, for the
  // caller to tell (TellNewerNotesKept); true otherwise. Does not commit;
  // database errors pass on. Outside edit mode it does nothing.
  bool FinishEditing();
  // Shows the notes as stored again when nothing was typed since they were
  // shown, in edit mode too; typed text stays as it is.
  void RefreshUntouched();
  bool IsEditing() const { return m_bIsEditing; }
  void setIsEditing(bool editing);
  // The area follows the panel's size on its own.
  void PositionControls() {}

  // The document last shown.
  const DocumentPtr& Document() const { return m_oDocument; }
  QPlainTextEdit* efNotes() const { return m_efNotes; }
  // The text as the user sees it, line breaks as "\n".
  QString Text() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DocumentPtr m_oDocument;
  bool m_bIsEditing = false;
  // The notes as stored when shown.
  QString m_sShown;
  QPlainTextEdit* m_efNotes = nullptr;
};
