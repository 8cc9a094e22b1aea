#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CNumbersOnly;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTextEdit;
class ccAuthorListbox;
class clsDocumentLibrary;

namespace DataFile {
class Author;
class Document;
}  // namespace DataFile

// The metadata editor of the Info tab: one labelled field for each
// bibliographic value of a document (title, abstract, authors, journal, web
// address, year, volume, issue, pages).
//
// The author list writes through: each change made to it is stored and
// committed at once, all of it or, when a write fails, none of it (the list
// then shows the stored authors again), and the library's author list learns
// of the authors created and deleted. The other fields stay in their controls
// until FinishEditing writes them into the document and saves it, without a
// commit.
class ccDocumentInfoEdit : public QWidget {
  Q_OBJECT

 public:
  using AuthorPtr = std::shared_ptr<DataFile::Author>;
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  static constexpr QRgb kBackColor = 0xD9DFE7;

  explicit ccDocumentInfoEdit(QWidget* parent = nullptr);

  // The document being edited; set before Display.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(const DocumentPtr& document) { m_oDocument = document; }
  // The library whose author and journal lists follow the records created
  // and deleted here (may be nullptr while nothing is edited).
  const LibraryPtr& DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(LibraryPtr library) { m_oDocumentLibrary = std::move(library); }

  // Fills the controls from Document; without one they keep what they show.
  // Does not lay out.
  void Display();
  // Writes the fields into Document: the journal found by its trimmed name or
  // created, then the texts and the year, and saves the document; the old
  // journal is deleted when no document refers to it any more. Does not
  // commit. An empty year field stores 0 (no year); a year that is not a
  // whole number from 1 within 32 bits raises ZNT_ArgumentException before
  // anything is written; database errors pass on.
  //
  // Document is read again first, and only the fields the user changed
  // since Display are written: what other views stored meanwhile (a match,
  // the PDF's new name after an author's) stays as stored. A journal field
  // left alone keeps the journal stored now.
  void FinishEditing();
  // The base name of the PDF file (DataFile::Document::BaseFileName) that
  // Document will call for once FinishEditing has written the fields: its
  // journal and year as FinishEditing would write them, and its first
  // author as stored now. Reads the library and writes nothing, so that the
  // file can take its new name before the edit is written;
  // ZNT_ArgumentException for a year that FinishEditing refuses. Empty when
  // the document is no longer stored.
  QString EditedBaseFileName() const;
  // Lays the controls out at the current width and takes the height of the
  // content; also each time the text of the title, the abstract, the journal
  // or the web address changes.
  void PositionControls();

 private:
  // Handlers of the author list and its buttons. Their database errors pass
  // on; the connections hand them to the last-chance handler.
  void lbAuthors_Open();
  void lbAuthors_Change();
  void lbAuthors_CellAction(int row, int column);
  void lbAuthors_CellLostFocus(int row, int column);
  void lbAuthors_DragReorderRows(int dropRow);
  void bbAddAuthor_Action();
  void bbRemoveAuthor_Action();
  void ConnectHandlers();
  bool lbAuthors_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
  void DisplayDocument(const DocumentPtr& document);
  // Fills the author list with the document's authors, in their order.
  void DisplayAuthors(const DocumentPtr& document);
  // Stores and commits a change of Document's authors as a whole. When it
  // fails, nothing of it is stored, Document reads its authors again and the
  // list shows them; the exception passes on, except a refusal of a damaged
  // library file, which is told and gives false.
  bool ChangeAuthors(const std::function<void()>& change);
  bool AuthorReorder(const AuthorPtr& author, int position);
  void DocumentRemoveAuthor(const DocumentPtr& document, const AuthorPtr& author);
  // The author now named in the row; null when the change was refused and told.
  AuthorPtr DocumentSaveAuthor(const DocumentPtr& document, const QString& name,
                               const AuthorPtr& current);
  // Takes a deleted author out of the library's author list.
  void ForgetDeletedAuthor(const AuthorPtr& author);
  // The year typed, as FinishEditing stores it (YearFromText), when the user
  // changed the field; and the trimmed journal name typed, when the user
  // changed that field (empty for none).
  std::optional<int> TypedYear() const;
  std::optional<QString> TypedJournalName() const;
  // The first row tagged with the author (record comparison), -1 when none is.
  int AuthorRow(const AuthorPtr& author, int skipRow = -1) const;

  DocumentPtr m_oDocument;
  LibraryPtr m_oDocumentLibrary;
  // The texts Display put into the fields, as the fields give them back.
  struct ShownTexts {
    QString title, abstract, url, journal, year, pages, volume, issue;
  } m_shown;

  QTextEdit* efTitleEdit;
  ccAuthorListbox* lbAuthors;
  QPushButton* bbAddAuthor;
  QPushButton* bbRemoveAuthor;
  QLabel* stJournalTitle;
  QTextEdit* efJournalNameEdit;
  QLabel* stDocumentTitle;
  QLabel* stYear;
  CNumbersOnly* efYear;
  QLabel* stPage;
  QLineEdit* efPage;
  QLabel* stVolume;
  QLineEdit* efVolume;
  QLineEdit* efIssue;
  QLabel* stIssue;
  QTextEdit* efAbstract;
  QLabel* stAbstract;
  QLabel* stURL;
  QTextEdit* efURL;
  QLabel* stAuthors;
};
