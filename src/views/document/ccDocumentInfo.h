#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QTextEdit;
class ccReadOnlyTextArea;

namespace DataFile {
class Document;
}

// The read-only bibliographic data of one document in the Info tab: title,
// abstract (only when there is one), authors, journal, publication line, web
// address, and when the document was last read and its PDF imported. Empty
// values show a grey placeholder. The text areas grow with their wrapped
// text, and the display takes the height of its content; its host sets the
// width and scrolls it.
class ccDocumentInfo : public QWidget {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  static constexpr QRgb kBackColor = 0xD9DFE7;
  static constexpr QRgb kPlaceholderColor = 0x666666;
  static constexpr QRgb kTextColor = 0x000000;
  static constexpr QRgb kLabelColor = 0x4C4C4C;

  explicit ccDocumentInfo(QWidget* parent = nullptr);

  // The document to show; setting it shows nothing until Display.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(const DocumentPtr& document) { m_oDocument = document; }

  // Fills the controls from Document; without one the controls keep what
  // they show. Does not lay out. Database errors while the author names or
  // the journal are read pass to the caller.
  void Display();
  // Lays the controls out at the current width and sets the height to that
  // of the content.
  void PositionControls();

 private:
  void DisplayDocument(const DocumentPtr& document);
  static void SetPropertyText(QTextEdit* field, const QString& value, const QString& placeholder);

  DocumentPtr m_oDocument;

  ccReadOnlyTextArea* efTitle;
  ccReadOnlyTextArea* efAuthors;
  ccReadOnlyTextArea* efPublicationInfo;
  ccReadOnlyTextArea* efJournalName;
  QLabel* stReadLabel;
  QLabel* stImportedLabel;
  QLabel* stRead;
  QLabel* stImported;
  ccReadOnlyTextArea* efURL;
  QLabel* stURL;
  ccReadOnlyTextArea* efAbstract;
};
