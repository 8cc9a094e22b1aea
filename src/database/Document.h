#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "database/ActiveRecord.h"

namespace DataFile {

class Author;
class DocumentAuthor;
class DocumentCollection;
class Journal;

// A document of the library (tblDocument): its metadata, its PDF copy, the
// user's marks and dates, and caches of what hangs on it in other tables
// (ordered authors, journal, notes, joined names).
class Document : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  // Column properties.
  const QString& sFileName() const { return sFileName_; }
  void setsFileName(const QString& value) { sFileName_ = value; }
  const QString& sFileHash() const { return sFileHash_; }
  void setsFileHash(const QString& value) { sFileHash_ = value; }
  const QString& sTitle() const { return sTitle_; }
  void setsTitle(const QString& value) { sTitle_ = value; }
  const QString& sAbstract() const { return sAbstract_; }
  void setsAbstract(const QString& value) { sAbstract_ = value; }
  const QString& sVolume() const { return sVolume_; }
  void setsVolume(const QString& value) { sVolume_ = value; }
  const QString& sIssue() const { return sIssue_; }
  void setsIssue(const QString& value) { sIssue_ = value; }
  const QString& sPageRange() const { return sPageRange_; }
  void setsPageRange(const QString& value) { sPageRange_ = value; }
  int iYear() const { return iYear_; }
  void setiYear(int value) { iYear_ = value; }
  int iRating() const { return iRating_; }
  void setiRating(int value) { iRating_ = value; }
  int iCitations() const { return iCitations_; }
  void setiCitations(int value) { iCitations_ = value; }
  const QString& sURL() const { return sURL_; }
  void setsURL(const QString& value) { sURL_ = value; }
  const QString& sDocumentIdentifier() const { return sDocumentIdentifier_; }
  void setsDocumentIdentifier(const QString& value) { sDocumentIdentifier_ = value; }
  const QString& sDocumentSource() const { return sDocumentSource_; }
  void setsDocumentSource(const QString& value) { sDocumentSource_ = value; }
  // Invalid QDateTime for none.
  const QDateTime& dtLastRead() const { return dtLastRead_; }
  void setdtLastRead(const QDateTime& value) { dtLastRead_ = value; }
  const QDateTime& dtImported() const { return dtImported_; }
  void setdtImported(const QDateTime& value) { dtImported_ = value; }
  bool bFlag() const { return bFlag_; }
  void setbFlag(bool value) { bFlag_ = value; }
  bool bSearch() const { return bSearch_; }
  void setbSearch(bool value) { bSearch_ = value; }
  bool bTrash() const { return bTrash_; }
  void setbTrash(bool value) { bTrash_ = value; }
  bool bIndexed() const { return bIndexed_; }
  void setbIndexed(bool value) { bIndexed_ = value; }

  // The journal record, loaded once; nullptr without one.
  virtual std::shared_ptr<DataFile::Journal> Journal();
  // Sets the journal (its id is 0 for nullptr or an unsaved journal); not saved here.
  virtual void setJournal(const std::shared_ptr<DataFile::Journal>& journal);
  virtual QString JournalName();
  // The notes, read once. Setting writes them to the database at once.
  virtual QString Notes();
  virtual void setNotes(const QString& notes);
  // The collections that hold the document, by name.
  virtual std::vector<std::shared_ptr<DocumentCollection>> Collections();
  virtual bool HasBeenImported() const { return dtImported_.isValid(); }
  virtual bool HasBeenMatched() const { return !sDocumentIdentifier_.isEmpty(); }
  virtual bool HasBeenRead() const { return dtLastRead_.isValid(); }
  // "2005 vol. 12 (3) pp. 100-110": year, volume, issue, pages where present.
  virtual QString sPublicationInfo() const;
  // "Journal Year FirstAuthor" without characters that file names cannot hold.
  virtual QString BaseFileName();
  // The same of a journal's name, a year and the first author's last name
  // (each may be empty, the year 0), for a record as it will be once a
  // change held elsewhere is stored.
  static QString BaseFileNameOf(const QString& journalName, int year, const QString& firstAuthorLastname);
  // Drops every cache and reads the row again; false when the row is gone.
  virtual bool Reload();
  // Takes from `stored`, a record of the same document read since, what
  // changes under a held record when others are saved: its journal's name
  // (while both records name the same journal), its authors' names and its
  // file's name. The journal and author records loaded before, which may
  // carry the old names, are dropped and read again when next asked for;
  // every other field stays as it is held. Reads nothing. The texts stay the
  // record's own where they can: an equal one is kept as it is, another is
  // copied into the record's buffer when it fits there.
  void TakeStoredNames(const Document& stored);
  // Deletes the row with everything hanging on it, all or nothing.
  void Delete() override;

  // Authors, in position order. The link rows are written at once, each
  // change all or nothing: when one of its writes fails, the rows and the
  // cached links are as they were before it.
  virtual void AppendAuthor(const std::shared_ptr<Author>& author);
  virtual std::vector<std::shared_ptr<Author>> Authors();
  // Unlinks the author, closes the gap, and deletes the author record when no
  // document links it any more.
  virtual void RemoveAuthor(const std::shared_ptr<Author>& author);
  // Moves the author to the position (from 0); ZNT_ArgumentException when the
  // position lies outside the list.
  virtual void ReorderAuthor(const std::shared_ptr<Author>& author, int index);
  // "First Last, First Last". A document from the list gives the names the
  // list joined in, without reading its links.
  virtual QString sAuthors();

  // The stored page text, pages joined by line breaks.
  virtual QString GetFullText();
  // Each hit of the term in the stored pages: (page number from 1, context).
  virtual std::vector<std::pair<int, QString>> Search(const QString& term);

  // Documents with their author and journal names joined in; the documents
  // of one journal share one copy of its name. The where and order texts use
  // the aliases d (tblDocument), a (author names) and j (tblJournal).
  static std::vector<std::shared_ptr<Document>> List(const QString& where, const QString& order);
  // The same with values for the "?" parameters of the where text, in order.
  static std::vector<std::shared_ptr<Document>> List(const QString& where, const QString& order,
                                                     const QVariantList& values);
  static std::vector<std::shared_ptr<Document>> ListTrash();
  static std::vector<std::shared_ptr<Document>> ListByFileHash(const QString& hash);
  // The documents that carry this identifier of this online source, in the
  // trash, searched for or imported alike; both texts are bound as values.
  static std::vector<std::shared_ptr<Document>> ListByIdentifier(const QString& identifier,
                                                                 const QString& source);
  // The latest import date of a library document; invalid when there is none.
  static QDateTime LastImportDate();

 protected:
  void AfterDelete() override;

 private:
  static std::vector<std::shared_ptr<Document>> List(SQLiteDatabase& db, const QString& where,
                                                     const QString& order,
                                                     const QVariantList& values = {});
  RecordSet NotesRecord();
  bool HasAuthor(const Author& author);
  void LoadAuthorsIfNeeded();
  // The names the list joined in (see AuthorNamesOf): null when the document
  // links no author, empty when its linked authors have no name, which
  // sAuthors then reads from the links.
  void SetJoinedNames(const QString& names);
  // The joined names no longer tell: sAuthors reads the links.
  void ForgetJoinedNames();
  // Position of the author's link in the cache, -1 when not linked.
  int FindAuthorLink(const Author& author);
  // Runs a change of the link rows and the loaded cache in one savepoint;
  // when it fails, the cache gets its links and their positions back.
  void ChangeAuthorLinks(const std::function<void()>& change);

  int m_id = 0;
  QString sFileName_;
  QString sFileHash_;
  QString sTitle_;
  QString sAbstract_;
  int m_idJournal = 0;
  QString sVolume_;
  QString sIssue_;
  QString sPageRange_;
  int iYear_ = 0;
  int iRating_ = 0;
  int iCitations_ = 0;
  QString sURL_;
  QString sDocumentIdentifier_;
  QString sDocumentSource_;
  QDateTime dtLastRead_;
  QDateTime dtImported_;
  bool bFlag_ = false;
  bool bSearch_ = false;
  bool bTrash_ = false;
  bool bIndexed_ = false;

  std::vector<std::shared_ptr<DocumentAuthor>> m_aroAuthor;
  bool m_bAuthorLoaded = false;
  // The list joined the author names in: m_sAuthorNames holds them, empty
  // when the document links no author. Cleared whenever the links change.
  bool m_bAuthorNamesJoined = false;
  bool m_bNotesLoaded = false;
  std::shared_ptr<DataFile::Journal> m_oJournal;
  QString m_sAuthorNames;
  QString m_sJournalName;
  QString m_sNotes;
};

}  // namespace DataFile
