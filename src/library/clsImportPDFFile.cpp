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
  // The file work is done (and synced) before the transaction begins, so
  // that the write lock is held for the rows alone.
  clsDocumentFiles::ImportGroup group(*library.Files(), batch);
  batch.setNextImport(-1, m_dtImport);
  if (!Place(library, batch)) return false;
  try {
    group.Commit([&] { Save(library, idCollection); });
  } catch (...) {
    ForgetImport(group.LeftInDoubt());
    throw;
  }
  return true;
}

bool clsImportPDFFile::Place(clsDocumentLibrary& library, clsDocumentFiles::ImportBatch& batch) {
  sFailure.clear();
  Imported = false;
  m_oWorking.reset();
  DocumentPtr document = m_oDocument;
  m_bWorkingIsNew = !document;
  if (!document) {
    document = std::make_shared<DataFile::Document>();
  } else if (!document->IsNew()) {
    // A document given saved is worked on through a copy of its own.
    auto copy = std::make_shared<DataFile::Document>();
    if (!copy->Load(document->ID())) {
      sFailure = QCoreApplication::translate("clsImportPDFFile", "the document is no longer in the library");
      return false;
    }
    document = std::move(copy);
  }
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
  if (!library.Files()->PlacePDF(document, fPDF(), batch, m_oPlaced, &sFailure)) return false;
  m_oWorking = std::move(document);
  return true;
}

void clsImportPDFFile::Save(clsDocumentLibrary& library, int idCollection) {
  if (!m_oWorking) return;
  // Nothing of this file's rows is kept when one of them fails.
  DataFile::Savepoint transaction;
  if (!m_oWorking->IsNew()) {
    // The old file's pages go with it.
    DataFile::DocumentPage::DeleteOfDocument(DataFile::Db(), m_oWorking->ID());
  }
  library.Files()->SavePlaced(m_oWorking, m_oPlaced, m_dtImport);
  if (m_bWorkingIsNew && idCollection > 0) {
    auto collection = std::make_shared<DataFile::DocumentCollection>();
    if (collection->Load(idCollection)) collection->AppendDocument(m_oWorking);
  }
  transaction.Release();
  Imported = true;
  if (m_bWorkingIsNew) {
    m_oDocument = m_oWorking;
    NewDocument = true;
  } else if (m_oDocument != m_oWorking) {
    m_bRefresh = true;
  }
  m_oWorking.reset();
}

void clsImportPDFFile::ForgetImport(bool inDoubt) {
  Imported = false;
  InDoubt = inDoubt;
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
