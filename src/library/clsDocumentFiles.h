#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace DataFile {
class Document;
}

// The PDF copies of the library's documents, kept directly in the library
// folder. A document's record names its copy in sFileName; the store keeps no
// list of its own. Files are paths; an empty path stands for none.
//
// An import is safe against the program being killed at any point. The copy
// is placed under its name together with a pending mark (a hard link in the
// hidden folder ".sheafwell-pending", named like the copy), and so is a copy
// that the import replaces; the marks go once the document's row is
// committed. Whatever a killed import leaves is put right when the library
// object is made again (RecoverInterruptedImports): a marked file that no
// row names is deleted, a marked file that a row names stays, and the marks
// go. So no copy is left without its row, and no row without its copy.
class clsDocumentFiles {
 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // A run of imports. It reads the names in the library folder once, when
  // the first copy is placed, and keeps them up to date as the run places
  // copies, so that a free name is found without a look at the disk for each
  // name taken. It also holds what the import in hand leaves to do once its
  // row is committed (FinishImport) or rolled back (AbandonImport).
  class ImportBatch {
   public:
    ImportBatch() = default;
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

   private:
    friend class clsDocumentFiles;
    struct Pending {
      QString sFile;    // the copy
      QString sMark;    // its pending mark
      bool bNew = false;  // placed by the import (else replaced by it)
    };
    bool m_bListed = false;
    QSet<QString> m_setTaken;
    QHash<QString, qint64> m_dictFirstFree;  // by base name: no free number below
    std::vector<Pending> m_aroPending;
  };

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
  // saves it; the source is read once. False, with nothing changed, when the
  // source cannot be read or opened as a PDF; failure, when given, then
  // tells why in words for the user. A document that had a copy
  // keeps it until FinishImport; re-attaching the document's own copy copies
  // nothing. When placing or saving fails, the copy just made is removed,
  // the document keeps its fields and the exception is raised.
  //
  // The caller commits the save and then calls FinishImport, or, when it
  // rolls the save back, AbandonImport.
  bool ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate,
                 ImportBatch& batch, QString* failure = nullptr);
  // The same, finished at once: for a save that stands on its own (no
  // transaction open), which is committed when it returns.
  bool ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate);
  // After the import's row is committed: drops the pending marks and deletes
  // a copy the import replaced (ZNT_FileException when that fails).
  void FinishImport(ImportBatch& batch);
  // After the import's row is rolled back: removes the copy it placed and
  // keeps a copy it would have replaced. Never raises.
  void AbandonImport(ImportBatch& batch);
  // Puts right what an import killed before its end left behind (see the
  // class comment). Main thread, with the library open; logs what it did.
  void RecoverInterruptedImports();

  // Moves the document's copy to a name that matches its metadata, saves and
  // commits; true when it was moved. When the save fails the copy is moved
  // back and the exception raised.
  bool UpdateFilename(const DocumentPtr& document);

  const QString& LibraryFolder() const { return m_fLibrary; }

  // Called with the name of each step of an import that a crash could
  // interrupt ("written", "placed", "marked", "saved", "committed"); tests
  // stop the process there. Unset in the program.
  using StepHook = void (*)(const char* step);
  static void setStepHook(StepHook hook);

 protected:
  // The disk operations, each returning 0 or an errno value. Write, link and
  // move never replace an existing item (EEXIST).
  virtual int WriteFileOnDisk(const QString& to, const QByteArray& bytes);
  virtual int MoveFileOnDisk(const QString& from, const QString& to);
  virtual int DeleteFileOnDisk(const QString& path);
  // Makes `to` a second name of the file `from`, or, where the file system
  // has no hard links, a copy of it.
  virtual int LinkFileOnDisk(const QString& from, const QString& to);
  // The pause between two attempts to delete a copy in use.
  virtual void WaitBeforeRetry();

 private:
  // Base64 of the SHA-1 digest of the bytes.
  static QString ComputeFileHashCode(const QByteArray& bytes);
  // The first free name of base.pdf, base-1.pdf, base-2.pdf ... on disk.
  QString FindAvailableFolderItem(DataFile::Document& document) const;
  // The same from the batch's names.
  QString FindAvailableName(ImportBatch& batch, const QString& base) const;
  // Places the bytes under the first free name for the document, with its
  // pending mark, and returns the copy's path; ZNT_FileException on failure.
  QString PlaceCopy(ImportBatch& batch, DataFile::Document& document, const QByteArray& bytes);
  // Gives an existing copy its pending mark; ZNT_FileException on failure.
  QString MarkCopy(const QString& file);
  // Copies or moves the file to the first free name for the document and
  // returns the new path; raises ZNT_FileException on failure.
  QString MoveFile(DataFile::Document& document, const QString& from);
  void DeletePath(const QString& path);
  QString PendingFolder() const;
  void RemovePendingFolder() const;
  static void Step(const char* step);

  QString m_fLibrary;
};
