#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace DataFile {
class Document;
}

// The PDF copies of the library's documents, kept directly in the library
// folder. A document's record names its copy in sFileName; the store keeps no
// list of its own. Files are paths; an empty path stands for none.
class clsDocumentFiles {
 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // RuntimeException "Invalid library directory" when the folder is empty,
  // missing or no directory.
  explicit clsDocumentFiles(const QString& libraryFolder);
  virtual ~clsDocumentFiles();
  clsDocumentFiles(const clsDocumentFiles&) = delete;
  clsDocumentFiles& operator=(const clsDocumentFiles&) = delete;

  // Deletes the document's copy if it exists. A copy in use is tried three
  // times, a second apart; ZNT_FileException when it cannot be deleted.
  void DeleteFile(const DocumentPtr& document);
  // The document's copy in the library folder, whether or not it exists;
  // empty for no document or no file name.
  QString GetFile(const DocumentPtr& document) const;
  // The item of that name directly in the library folder; empty for an empty
  // name or one that names no item of the folder itself.
  QString GetFile(const QString& name) const;
  // Whether the document's copy exists.
  bool HasFile(const DocumentPtr& document) const;
  // Copies the PDF in under a name built from the document's metadata, fills
  // its file name, hash, import date and page range, clears bIndexed and
  // saves it. False, with nothing changed, when the source opens as no PDF.
  // A document that had a copy keeps it until the new one is saved and
  // committed, and only then is the old copy deleted (a failure to delete it
  // is raised); re-attaching the document's own copy copies nothing. When
  // copying, hashing, saving or committing fails, the copy just made is
  // removed, the document keeps its fields and the exception is raised.
  bool ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate);
  // Moves the document's copy to a name that matches its metadata, saves and
  // commits; true when it was moved. When the save fails the copy is moved
  // back and the exception raised.
  bool UpdateFilename(const DocumentPtr& document);

  const QString& LibraryFolder() const { return m_fLibrary; }

 protected:
  // The disk operations, each returning 0 or an errno value. Copy and move
  // never replace an existing item (EEXIST).
  virtual int CopyFileOnDisk(const QString& from, const QString& to);
  virtual int MoveFileOnDisk(const QString& from, const QString& to);
  virtual int DeleteFileOnDisk(const QString& path);
  // The pause between two attempts to delete a copy in use.
  virtual void WaitBeforeRetry();

 private:
  // Base64 of the file's SHA-1 digest; IOException when it cannot be read.
  static QString ComputeFileHashCode(const QString& file);
  // The first free name of base.pdf, base-1.pdf, base-2.pdf ...
  QString FindAvailableFolderItem(DataFile::Document& document) const;
  // Copies or moves the file to the first free name for the document and
  // returns the new path; raises ZNT_FileException on failure.
  QString PlaceFile(DataFile::Document& document, const QString& from, bool move);
  void DeletePath(const QString& path);

  QString m_fLibrary;
};
