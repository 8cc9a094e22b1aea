#include "library/clsImportPDFFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/DocumentPage.h"
#include "foundation/Exceptions.h"
#include "library/ImportDate.h"
#include "database/Savepoint.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"

clsImportPDFFile::clsImportPDFFile(const DocumentPtr& document, const QString& file)
    : clsImportPDFFile(document, file, ImportDateNow()) {}

namespace {

// Whether the file is not there. One that cannot be looked up for another
// reason (a disk error, a folder closed to this user) is tried, and its
// import then tells why it could not be read.
bool IsMissing(const QString& file) {
  struct stat info {};
  return ::stat(QFile::encodeName(file).constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

clsImportPDFFile::clsImportPDFFile(const DocumentPtr& document, const QString& file,
                                   const QDateTime& importDate) {
  if (file.isEmpty() || IsMissing(file))
    throw ZNT_ArgumentException(QStringLiteral("Invalid file in argument"));
  m_fPDF = file;
  m_oDocument = document;
  m_dtImport = importDate;
}

clsImportPDFFile::clsImportPDFFile(const QString& file, const QDateTime& importDate)
    : clsImportPDFFile(nullptr, file, importDate) {}

bool clsImportPDFFile::Import(clsDocumentLibrary& library, int idCollection) {
  clsDocumentFiles::ImportBatch batch;
  return Import(library, idCollection, batch);
}

bool clsImportPDFFile::Import(clsDocumentLibrary& library, int idCollection,
                              clsDocumentFiles::ImportBatch& batch) {
  sFailure.clear();
  Imported = ImportOnce(library, idCollection, batch);
  return Imported;
}

bool clsImportPDFFile::ImportOnce(clsDocumentLibrary& library, int idCollection,
                                  clsDocumentFiles::ImportBatch& batch) {
  if (!m_oDocument) {
    auto document = std::make_shared<DataFile::Document>();
    if (!ImportInto(library, document, true, idCollection, batch)) return false;
    m_oDocument = std::move(document);
    NewDocument = true;
    return true;
  }
  if (m_oDocument->IsNew()) return ImportInto(library, m_oDocument, false, idCollection, batch);
  auto copy = std::make_shared<DataFile::Document>();
  if (!copy->Load(m_oDocument->ID())) {
    sFailure = QCoreApplication::translate("clsImportPDFFile", "the document is no longer in the library");
    return false;
  }
  const bool imported = ImportInto(library, copy, false, idCollection, batch);
  m_bRefresh = m_bRefresh || imported;
  return imported;
}

bool clsImportPDFFile::ImportInto(clsDocumentLibrary& library, const DocumentPtr& document,
                                  bool isNew, int idCollection, clsDocumentFiles::ImportBatch& batch) {
  const QFileInfo file(fPDF());
  if (document->sTitle().isEmpty()) {
    const QString name = file.fileName();
    document->setsTitle(name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? name.chopped(4)
                                                                                   : name);
  }
  if (document->iYear() == 0) {
    const QDateTime created = file.birthTime();
    if (created.isValid()) document->setiYear(created.date().year());
  }

  clsDocumentFiles& files = *library.Files();
  // Whether the release below is the commit: within a group's transaction
  // (clsDocumentFiles::ImportGroup) the group commits, and finishes.
  const bool commits = !DataFile::Db().InTransaction();
  bool committing = false;
  batch.BeginImport();
  try {
    DataFile::Savepoint transaction;
    if (!isNew && !document->IsNew()) {
      // The old file's pages go with it.
      DataFile::DocumentPage::DeleteOfDocument(DataFile::Db(), document->ID());
    }
    if (!files.ImportPDF(document, fPDF(), m_dtImport, batch, &sFailure)) return false;
    if (isNew && idCollection > 0) {
      auto collection = std::make_shared<DataFile::DocumentCollection>();
      if (collection->Load(idCollection)) collection->AppendDocument(document);
    }
    committing = commits;
    transaction.Release();
  } catch (...) {
    // Rolled back: the copy made for it goes, a copy it replaced stays; but
    // a commit that failed at the disk may stand after all, and the next
    // start settles the copy by what the row says.
    files.AbandonFailedImport(batch, committing);
    throw;
  }
  if (commits) files.FinishImport(batch);
  return true;
}

void clsImportPDFFile::ForgetImport() {
  Imported = false;
  if (NewDocument) {
    NewDocument = false;
    m_oDocument.reset();
  }
}

void clsImportPDFFile::RefreshDocument() {
  if (!m_bRefresh) return;
  m_bRefresh = false;
  m_oDocument->Reload();
}
