#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <utility>

#include "views/document/ccBottomBar.h"

class QLabel;
class ZNT_PictureButton;
class clsDocumentLibrary;

namespace DataFile {
class Document;
}

// The strip at the bottom of the document inspector that shows the PDF of
// the document shown: its icon and name with a button that reveals it on
// disk, a warning sign and "File missing" when the copy is gone from the
// library folder, or, when the record names no PDF at all, the hint "Double
// Click or Drag File" across the whole strip.
//
// While a document is shown the user can give it a PDF by dropping a file of
// the PDF type on the strip (the first one of a drop) or by double-clicking
// the strip and choosing one. Either file must read as a PDF; a file that
// cannot be read is reported, one that is no PDF is ignored. A PDF is handed
// to the inspector that holds the strip (IDocumentInspectorActions), which
// attaches it; the strip attaches nothing itself.
class ccDocumentFile : public ccBottomBar {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  static constexpr QRgb kHintColor = 0xFF4C4C4C;
  static constexpr int kIconSize = 32;

  explicit ccDocumentFile(QWidget* parent = nullptr);
  ~ccDocumentFile() override;

  // The library whose file store finds the documents' PDFs; set before a
  // document is displayed.
  const LibraryPtr& DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(LibraryPtr library) { m_oDocumentLibrary = std::move(library); }

  // Stores the document (or none) without showing it: Display follows.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(const DocumentPtr& document) { m_oDocument = document; }

  // Brings the strip up to date with Document and the disk. Does not lay out.
  void Display();
  // Lays the strip out at its size.
  void PositionControls();

  // The document's PDF as the last Display with a document found it (it
  // need not exist); "" when the record names none.
  const QString& File() const { return m_fFile; }

  QWidget* cvDropTarget() const;
  ZNT_PictureButton* cvShowOnDisk() const { return m_cvShowOnDisk; }
  QLabel* cvFileIcon() const { return m_cvFileIcon; }
  QLabel* stFilename() const { return m_stFilename; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class DropTarget;

  // The drop area's handlers.
  void cvDropTarget_Paint(QPainter& g);
  bool cvDropTarget_DragEnter(const QStringList& files) const;
  void cvDropTarget_DropObject(const QStringList& files);
  void cvDropTarget_DoubleClick();
  void cvShowOnDisk_Action();
  void cvShowOnDisk_Open();

  // Hands the file to the inspector when it reads as a PDF; a file that
  // cannot be read, there or while the inspector takes it, is reported.
  void AttachWhenPDF(const QString& file);
  // Tells the user that a dropped or chosen file could not be read.
  static void ReadFailed(const QString& explanation);
  void DocumentImportPDF(const QString& file);
  // The file's icon at 32 pixels with its transparency; null when there is none.
  QImage GetFileIcon(const QString& file) const;

  LibraryPtr m_oDocumentLibrary;
  DocumentPtr m_oDocument;
  QString m_fFile;

  DropTarget* m_cvDropTarget = nullptr;
  ZNT_PictureButton* m_cvShowOnDisk = nullptr;
  QLabel* m_cvFileIcon = nullptr;
  QLabel* m_stFilename = nullptr;
};
