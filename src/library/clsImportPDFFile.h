#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

#include "library/clsDocumentFiles.h"

class clsDocumentLibrary;

namespace DataFile {
class Document;
}

// The import of one PDF file: into a new document, or attached to an
// existing one in place of its file.
class clsImportPDFFile {
 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // The import date is now.
  clsImportPDFFile(const DocumentPtr& document, const QString& file);
  // ZNT_ArgumentException "Invalid file in argument" when the file is
  // empty or does not exist.
  clsImportPDFFile(const DocumentPtr& document, const QString& file, const QDateTime& importDate);
  // A new document is made on import.
  clsImportPDFFile(const QString& file, const QDateTime& importDate);

  // The file to import.
  const QString& fPDF() const { return m_fPDF; }
  const QDateTime& dtImport() const { return m_dtImport; }
  // The document that received the file: the one given or the one made.
  DocumentPtr oDocument() const { return m_oDocument; }

  // Copies the file into the library for the document and commits, all on
  // the calling thread's connection (within the transaction of a
  // clsDocumentFiles::ImportGroup, the group commits). A new document joins the collection
  // with the id idCollection (0 for none). Replacing a document's file drops
  // the page text of the old one, so that the new file is indexed.
  // False, with nothing changed, when the file cannot be opened as a PDF or
  // the document given is gone. Any other failure rolls the database back,
  // removes the copy made and raises. The imports of one run share a batch,
  // which saves looking at the library folder for each file.
  //
  // A document given saved is worked on through a copy of its own: the
  // given object is read again by RefreshDocument().
  bool Import(clsDocumentLibrary& library, int idCollection = 0);
  bool Import(clsDocumentLibrary& library, int idCollection, clsDocumentFiles::ImportBatch& batch);
  // The two halves of Import, for imports committed in a group
  // (clsDocumentFiles::ImportGroup): Place does the file work and none in
  // the database (false, with nothing placed, when the file is refused or
  // the document given is gone); Save, within the group's transaction,
  // saves the rows of what was placed, all or none. Save raises on
  // failure; the group then removes what was placed.
  bool Place(clsDocumentLibrary& library, clsDocumentFiles::ImportBatch& batch);
  void Save(clsDocumentLibrary& library, int idCollection);
  // Main thread, after Import: reads a given document again.
  void RefreshDocument();
  // The import was rolled back after Import returned (the commit of its
  // group failed): the file counts as not imported, and a document the
  // import made is let go.
  // `inDoubt`: the commit failed at the disk, and may be on it after all.
  void ForgetImport(bool inDoubt = false);

  // Whether Import made the document.
  bool NewDocument = false;
  // Whether the last Import gave the document the file.
  bool Imported = false;
  // Whether the commit of the last Import failed at the disk and may be on
  // it after all: the next start settles it (ForgetImport).
  bool InDoubt = false;
  // When the last Import returned false: why, in words for the user.
  QString sFailure;

 private:
  // Between Place and Save: the document the file goes to (the one
  // given, a copy of it, or a new one), whether it is new, and what was
  // placed for it.
  DocumentPtr m_oWorking;
  bool m_bWorkingIsNew = false;
  clsDocumentFiles::PlacedPDF m_oPlaced;

  QString m_fPDF;
  DocumentPtr m_oDocument;
  QDateTime m_dtImport;
  bool m_bRefresh = false;
};
