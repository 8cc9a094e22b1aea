// A large library whose documents each have a small copy in the library
// folder, under the name their metadata gives, as an import names it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>

#include <functional>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"

namespace bench {

struct Copies {
  int documents;
  int journals;
  int authors;
  std::function<QString(int)> journalName;  // of the journal of that id, from 1
  std::function<QString(int)> familyName;   // of the author of that id, from 1
  std::function<int(int)> journalOf;        // the journal of the document of that id, from 1
};

// Fills the open library, whose folder is `folder`, through plain SQL, in
// one transaction: the journals, the authors (given names "Given<id>"), and
// the documents, each of a journal, a year and a first author, with a copy
// of 2 KB named "<journal> <year> <family>.pdf" (or the first free name of
// that sequence, in any letter case). False when a copy cannot be written.
inline bool FillWithCopies(const QString& folder, const Copies& copies) {
  SQLiteDatabase& db = DataFile::Db();
  const QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(2000, 'x');
  DataFile::BeginTransaction();
  for (int j = 1; j <= copies.journals; ++j) {
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("INSERT INTO tblJournal(id, sName) VALUES (?, ?)"),
                                         {j, copies.journalName(j)});
  }
  for (int a = 1; a <= copies.authors; ++a) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblAuthor(id, sFirstname, sLastname) VALUES (?, ?, ?)"),
        {a, QStringLiteral("Given%1").arg(a), copies.familyName(a)});
  }
  QSet<QString> taken;
  const QDateTime imported = QDateTime::currentDateTime();
  for (int d = 1; d <= copies.documents; ++d) {
    const int journal = copies.journalOf(d);
    const int year = 1980 + (d * 13) % 45;
    const int author = 1 + (d * 31) % copies.authors;
    const QString base =
        QStringLiteral("%1 %2 %3").arg(copies.journalName(journal)).arg(year).arg(copies.familyName(author));
    QString name = base + QStringLiteral(".pdf");
    for (int n = 1; taken.contains(name.toCaseFolded()); ++n) name = base + QStringLiteral("-%1.pdf").arg(n);
    taken.insert(name.toCaseFolded());
    QFile copy(folder + QLatin1Char('/') + name);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
      DataFile::Rollback();
      return false;
    }
    ZNT_Database::SQLExecuteRaiseOnError(
        db,
        QStringLiteral("INSERT INTO tblDocument(id, sFileName, sFileHash, sTitle, idJournal, iYear, sPageRange, "
                       "dtImported, bIndexed) VALUES (?, ?, ?, ?, ?, ?, '1-1', ?, 1)"),
        {d, name, QStringLiteral("hash%1").arg(d), QStringLiteral("Paper %1").arg(d), journal, year, imported});
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentAuthor(idAuthor, idDocument, iOrder) VALUES (?, ?, 0)"),
        {author, d});
  }
  DataFile::Commit();
  return true;
}

}  // namespace bench
