#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "library/RunNotes.h"

class FolderNames;
class RuntimeException;
class ZNT_FileException;

namespace DataFile {
class Document;
class Savepoint;
}

// The PDF copies of the library's documents, kept directly in the library
// folder. A document's record names its copy in sFileName; the store keeps no
// list of its own. Files are paths; an empty path stands for none.
//
// An import and a rename are safe against the program being killed at any
// point. The copy is placed under its new name together with a pending mark
// (a hard link named like the copy, in a folder of the run's own within the
// hidden folder ".sheafwell-pending"), and the name it leaves (a replaced
// copy, or the copy's old name) is marked too; the name left goes, and the
// marks with it, only once the document's row is committed. A rename thus
// gives the copy its new name as a second link and removes the old one after
// the commit. An import notes beside its marks which copy it placed, from
// which file (its path, size and time of change), with which hash, and
// which copy it replaces; a rename, its old and new name; both, what became
// of them (RunNotes). Whatever a killed
// import or rename leaves is put right when the library object is made
// again, by one rule (PendingRecovery, SettleRule): a row's file that is
// missing or cut off gets its marked bytes back, a name no row holds goes
// where its bytes stay under a row's name or are the copy of an import that
// never committed and whose source still holds them, and bytes that may be
// the only copy of a version stay;
// then the marks go. So no copy is left without its row, and no row without
// its copy; and what the start settled is told to the user.
// A run's folder is named with the id of the library whose run it is
// (DataFile::LibraryId), and the recovery takes up only its own library's
// marks: those of another library (a library file that was in the folder
// before and was moved away) stay, with the files they mark, until that
// library is back, and the user is told so.
// What a row will name is on disk before the commit that names it: a
// copy's data, its mark and the folders that hold their names (the run's
// folder, the folder of pending marks, the library folder) are synced
// first (SyncPlaced), so that after a power cut or a disk error the start
// finds every row's file, and every mark it needs to finish or undo the
// run. What goes after the commit (a name given up, the marks) goes
// without a sync: the start clears what is left of it. A commit that fails
// at the disk may be on it after all: both names and their marks then stay
// (AbandonFailedImport), and the next start settles them by what the row
// says; but a commit that SQLite refused for a full disk left nothing of
// itself on the disk, and is undone at once, as a rollback is.
//
// The renames share one run, whose folder lasts (locked) while the library
// is open, so that its entry is synced once rather than for each rename; a
// rename that fails ends it, and leaves what it marked for the start. Its
// notes go whenever nothing they speak of is marked.
//
// A copy is given a name that no file and no row holds in any letter case:
// a file system that ignores case takes two such names for one, and a
// library folder can be copied to one.
//
// Runs on two threads (a rename on the main thread, an import on the import
// thread) may pick the same free name at once: each makes its marks in its
// own folder, which it holds locked while it runs, so that neither ever
// takes the other's mark for a leftover, nor does the recovery.
class clsDocumentFiles {
 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // A run of imports. It keeps the names it placed, and, for each base
  // name, the first number it found free, so that a run of many copies of
  // one base name does not look up every name below it again for each
  // copy. It also holds what the import in hand leaves to do once its
  // row is committed (FinishImport) or rolled back (AbandonImport). The
  // run's folder of pending marks, made for the first copy of the run, stays
  // (locked) until the run ends, and goes then when it is empty.
  class ImportBatch {
   public:
    ImportBatch() = default;
    ~ImportBatch();
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    // An import begins (ImportPDF begins one itself): what AbandonImport
    // undoes is what is placed or marked from now on.
    void BeginImport() { m_iInHand = m_aroPending.size(); }

    // The run's files, in order, and their import date: noted with the
    // run's first copy, so that a start after the run was cut off tells
    // how many were imported and which were not (RunNotes).
    void setRun(const QStringList& files, const QDateTime& importDate) { m_oNotes.setRun(files, importDate); }
    // The run's file (its index; -1 for a run of one) that the next copy
    // placed is imported from, and its import date.
    void setNextImport(int index, const QDateTime& importDate) {
      m_iNextIndex = index;
      m_dtNext = importDate;
    }

   private:
    friend class clsDocumentFiles;
    struct Pending {
      QString sFile;    // the copy
      QString sMark;    // its pending mark
      bool bNew = false;  // the name placed (else the name given up)
      bool bUnsynced = false;  // bytes written by the run, not yet synced
    };
    QString m_fPendingFolder;  // the folder of pending marks, once used
    int m_iLibraryFolder = -1;  // the library folder, open, once that folder is used
    int m_iPendingFolder = -1;  // that folder, open
    QString m_sMarkFolderName;  // the run's own folder within it
    int m_iMarkFolder = -1;     // the run's folder, open and locked
    QString m_fMarkFolder;      // the path through which its marks are made
    bool m_bRunFolderSynced = false;  // the run's folder's entry is on disk
    // The names the run placed, or found taken as it placed a copy, by
    // their keys in any letter case (LetterCase::Key).
    QSet<size_t> m_setTaken;
    QHash<QString, qint64> m_dictFirstFree;  // by base name: no free number below
    std::vector<Pending> m_aroPending;
    // The first of m_aroPending that the import or rename in hand placed or
    // marked; those before it are a group's earlier imports, waiting for the
    // group's commit (ImportGroup).
    std::size_t m_iInHand = 0;
    // Within an ImportGroup: ImportPDF leaves the syncs to the group.
    bool m_bGrouped = false;
    RunNotes::Writer m_oNotes;
    int m_iNextIndex = -1;
    QDateTime m_dtNext;
  };

  // Imports or renames committed together (a run of many files): their
  // files are placed first (PlacePDF, or the renames' new names) with no
  // transaction open, what they placed is synced once, and only then one
  // transaction saves their rows and commits them. A sync costs mostly the
  // disk's own round, however much it carries; and the write lock is held
  // only for the rows and their commit, never through the file work, so
  // that another writer waits for a short while only. While the group
  // lives, PlacePDF leaves its syncs to Commit. A group that ends without
  // Commit removes what its imports placed.
  class ImportGroup {
   public:
    ImportGroup(clsDocumentFiles& files, ImportBatch& batch);
    ~ImportGroup();
    ImportGroup(const ImportGroup&) = delete;
    ImportGroup& operator=(const ImportGroup&) = delete;

    // Where what the next import or rename places begins: for Drop.
    std::size_t Mark() const;
    // Removes what was placed from that mark on (the imports or renames
    // whose rows are not to be committed with the group's); never raises.
    void Drop(std::size_t mark);
    // Syncs what the group placed so far now, rather than in Commit, which
    // then syncs only when more was placed or dropped since. Raises as
    // Commit's sync does; what was placed stays placed.
    void Sync();
    // Syncs what the group placed (unless Sync did), then, in one
    // transaction, runs `save` (the rows of what was placed), commits and
    // finishes. On failure the
    // transaction is rolled back and what the group placed is removed, but
    // a commit that failed at the disk may be on it after all: what it
    // names then stays for the next start to settle (AbandonFailedImport),
    // and LeftInDoubt() tells so (not for a commit refused for a full
    // disk, which left nothing). The exception is raised.
    void Commit(const std::function<void()>& save);
    bool LeftInDoubt() const { return m_bInDoubt; }

    // At most this many files, or files begun within this time, make one
    // group: its transaction stays short, and so does the time that what
    // the run did is not yet committed.
    static constexpr int kFiles = 32;
    static constexpr qint64 kMilliseconds = 250;
    // The most files of a group: kFiles, or as many as a test sets (0 sets
    // kFiles again). A number set by a test also turns the time cap off, so
    // that its groups end at the same files however slow the machine is.
    static int FilesPerGroup();
    static void setFilesPerGroup(int files);
    // Whether a group begun that many milliseconds ago has had its time, so
    // that the next file begins a new group.
    static bool TimeIsUp(qint64 elapsed);

   private:
    clsDocumentFiles& m_oFiles;
    ImportBatch& m_oBatch;
    std::size_t m_iFirst;
    // The batch's pending names when Sync last synced them.
    std::optional<std::size_t> m_iSynced;
    bool m_bEnded = false;
    bool m_bInDoubt = false;
  };

  // What an import placed for a document, before its row names it.
  struct PlacedPDF {
    QString sFileName;  // the copy's name in the library folder
    QString sFileHash;
    int iPageCount = 0;
  };

  // RuntimeException "Invalid library directory" when the folder is empty,
  // missing or no directory.
  explicit clsDocumentFiles(const QString& libraryFolder);
  virtual ~clsDocumentFiles();
  clsDocumentFiles(const clsDocumentFiles&) = delete;
  clsDocumentFiles& operator=(const clsDocumentFiles&) = delete;

  // Deletes the document's copy if it exists and no other row names it
  // (in any letter case, and the very file under that name: that row keeps
  // it). A copy in use is tried three times, a second apart;
  // ZNT_FileException when it cannot be deleted.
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
  // The two halves of ImportPDF. PlacePDF does all of the import's file
  // work and none in the database: it reads the source, places its copy
  // under a name of the document's (a name no file and no row holds) and
  // marks a copy it replaces; and, outside an ImportGroup, syncs them.
  // False, with nothing placed, as ImportPDF; on another failure what it
  // placed is removed and the exception raised. SavePlaced then gives the
  // document what was placed and saves it, in the caller's transaction;
  // on failure the document keeps its fields and the exception is raised
  // (the caller removes what was placed: AbandonImport).
  bool PlacePDF(const DocumentPtr& document, const QString& source, ImportBatch& batch, PlacedPDF& placed,
                QString* failure = nullptr);
  void SavePlaced(const DocumentPtr& document, const PlacedPDF& placed, const QDateTime& importDate);
  // The same, finished at once: for a save that stands on its own (no
  // transaction open), which is committed when it returns.
  bool ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate);
  // After the import's row is committed: drops the pending marks and deletes
  // a copy the import replaced, or the old name a rename gave up, unless
  // another row names it (as DeleteFile; ZNT_FileException when that
  // fails; the copy then keeps its mark and goes when the library is next
  // opened).
  void FinishImport(ImportBatch& batch);
  // After the import's row is rolled back: removes the copy it placed and
  // keeps a copy it would have replaced. Never raises. Within a group, only
  // the import in hand is abandoned.
  void AbandonImport(ImportBatch& batch);
  // In a catch block, after the import's row was rolled back: the same as
  // AbandonImport, but when `committing` (the failure is the commit's) and
  // the commit failed at the disk (an I/O error, a full disk or one that can
  // only be read), the commit may be on the disk all the same (its log is
  // taken up at the next open of the library): the names and their pending
  // marks then stay as they are, for the next start to settle by what the
  // row says (PendingRecovery), and that is logged. A commit that
  // SQLite refused for a full disk is the exception: it wrote nothing of
  // itself (ZNT_Database::CommitLeftNothing), and is abandoned as a
  // rollback is. Never raises.
  // True when the names were left for the start: the import is in doubt.
  bool AbandonFailedImport(ImportBatch& batch, bool committing);
  // Puts right what an import or a rename of this library killed before its
  // end left behind (PendingRecovery), and tells the user what it settled.
  // Main thread, with the library open.
  void RecoverPendingFiles();

  // Gives the document's copy a name that matches its metadata (the first
  // free one), saves and commits; true when it was renamed. The copy keeps
  // its old name until the commit. ZNT_FileException, with nothing changed,
  // when the copy cannot be looked up for another reason than that it is not
  // there (named, with the system's reason), or when the new name cannot be
  // made or synced to disk; when the save or the commit fails, it is rolled
  // back, the copy keeps its old name and the exception is raised. A commit
  // that failed at the disk leaves both names and their marks
  // (AbandonFailedImport).
  bool UpdateFilename(const DocumentPtr& document);
  // Gives each document's copy the name its metadata calls for
  // (UpdateFilename), in order, after a change they follow was saved (to
  // the documents, or to an author or a journal they are named after), or
  // within the transaction that saves it, which the renames' commit then
  // commits with their rows; true
  // when any copy got a new name. A ZNT_FileException for one document goes
  // to `failed` with the document, and the run goes on with the next. One
  // that would stop every rename after it ends the run: something in the
  // way (kItemInTheWay: the library folder, or a folder of pending marks,
  // that this user may not change, among it), a full disk (kDiskFull), one
  // that can only be read (kReadOnlyDisk) or one that failed to read or
  // write (kDiskError). Its outcome then tells what the run did: the change
  // was saved, how many of the run's files got their new names, and which
  // keep their old ones (those that failed on their own before among
  // them), told from the documents' records: the files after the one the
  // run stopped at are not looked at on the disk, so that a disk that
  // failed, and may keep each look waiting, does not keep the run from its
  // end. Such a failure of the disk met by the save or the commit goes
  // on to the caller with that outcome; other exceptions go on as they are.
  using RenameFailed = std::function<void(const DataFile::Document&, const ZNT_FileException&)>;
  bool UpdateFilenames(const std::vector<DocumentPtr>& documents, const RenameFailed& failed);
  // Saves a change of the document that its copy's name follows (`save`
  // writes it, without committing) and gives the copy the name it then
  // calls for, in one transaction with one commit, which waits on the disk
  // once for both. The rename's file work comes first, with no transaction
  // open, as an import group's does: the name that `base` calls for (the
  // document's BaseFileName once the change is stored, worked out from the
  // change before anything is written; empty when it is not known) is
  // placed and synced, so that the write lock is held for the rows and
  // their commit alone, and no other writer waits on this one's disk. Where
  // the change as stored calls for another name after all (a change stored
  // meanwhile by another view), the name placed goes, and the rename is
  // made within the transaction, as UpdateFilenames makes it there.
  // The change is saved with or without the rename: a rename that fails on
  // its own is told to `failed` (one that would stop every rename in the
  // words of UpdateFilenames), and any other failure of the rename alone is
  // handed over in `stopped`; the copy then keeps its old name, and the
  // change is committed all the same. When `save` or the commit fails, the
  // transaction is rolled back, nothing of the rename is left, and the
  // exception is raised; but a commit that failed at the disk may be on it
  // after all: both names and their marks then stay for the next start to
  // settle (AbandonFailedImport). True when the copy got its new name.
  bool SaveWithRename(const DocumentPtr& document, const QString& base, const std::function<void()>& save,
                      const RenameFailed& failed, std::exception_ptr& stopped);

  const QString& LibraryFolder() const { return m_fLibrary; }

  // Called with the name of each step of an import or a rename that a crash
  // could interrupt: "written" (the new name's mark made), "placed" (the new
  // name made), "marked" (the name given up marked), "changed" (the change
  // a rename follows written, SaveWithRename), "saved", "committed" and
  // "removed" (the name given up removed); tests stop the process there.
  // Unset in the program.
  using StepHook = void (*)(const char* step);
  static void setStepHook(StepHook hook);

 protected:
  // The disk operations, each returning 0 or an errno value. Write and link
  // never replace an existing item (EEXIST). Write only starts putting the
  // file's data on disk: SyncPlaced waits for it before the commit.
  virtual int WriteFileOnDisk(const QString& to, const QByteArray& bytes);
  virtual int DeleteFileOnDisk(const QString& path);
  // Makes `to` a second name of the file `from`, or, where the file system
  // has no hard links, a copy of it.
  virtual int LinkFileOnDisk(const QString& from, const QString& to);
  // Looks the file up, through a link; 0 or an errno value.
  virtual int LookUpFileOnDisk(const QString& path) const;
  // The pause between two attempts to delete a copy in use.
  virtual void WaitBeforeRetry();

 private:
  // Base64 of the SHA-1 digest of the bytes.
  static QString ComputeFileHashCode(const QByteArray& bytes);
  // The document's copy when it exists and its name does not follow the
  // base name (UpdateFilename would rename it); else empty. A copy whose name
  // does not follow it that cannot be looked up for another reason than
  // that it is not there gives the system's error number to `unreadable`.
  QString CopyToRename(const DocumentPtr& document, const QString& base, int* unreadable = nullptr) const;
  // The file work of UpdateFilename: gives the copy the name the base name
  // calls for (by default the one its metadata calls for), and marks both
  // names, in the batch (within an ImportGroup, unsynced); the new name, or
  // empty when there is nothing to rename. ZNT_FileException as for
  // UpdateFilename, with nothing left placed.
  QString PlaceNewName(const DocumentPtr& document, ImportBatch& batch,
                       const std::optional<QString>& base = std::nullopt);
  // Whether a row other than the one of id `except` names the file in any
  // letter case, and its name there is the very file: it then keeps the
  // file, and that is logged. ZNT_FileException when the file cannot be
  // looked up.
  bool AnotherRowKeeps(const QString& file, int except) const;
  // Whether no item of the library folder and no row of the library holds
  // the name in any letter case (a row whose file went missing keeps its
  // name, so that the file put back is its own), nor the batch placed it.
  bool NameIsFree(ImportBatch& batch, const QString& name) const;
  // Whether the batch's folder of pending marks, if it has one, is still the
  // library folder's own (not moved away, nor put in the place of another).
  bool PendingFolderInPlace(const ImportBatch& batch) const;
  // The first free name (NameIsFree) of base.pdf, base-1.pdf, base-2.pdf ...
  QString FindAvailableFolderItem(const QString& base, ImportBatch& batch) const;
  // The same for a run of imports, from the first number the batch found
  // free for that base before.
  QString FindAvailableName(ImportBatch& batch, const QString& base) const;
  // Makes a file in the library under the first free name that freeName
  // gives: makeMark first puts the file at the path of its pending mark
  // (writing or linking it), then the name is linked to the mark. Returns
  // the new path, noted in the batch; ZNT_FileException on failure, of the
  // cause kItemInTheWay when the library folder takes no new name.
  using MarkMaker = std::function<int(const QString& mark)>;
  // `written`: makeMark writes the bytes (to be synced before the commit),
  // rather than linking a file already on disk.
  QString PlaceCopy(ImportBatch& batch, const std::function<QString()>& freeName, const MarkMaker& makeMark,
                    bool written);
  // Gives an existing copy its pending mark, noted in the batch as a name
  // given up; ZNT_FileException on failure.
  void MarkCopy(ImportBatch& batch, const QString& file);
  // Before the commit that names what the batch placed: syncs the data of
  // the copies it wrote, and of every new name that is a file of its own
  // rather than a second name of its mark (a file system without hard
  // links), then the folders that hold the new names and their marks (the
  // run's folder, the first time the folder of pending marks, and the
  // library folder). ZNT_FileException, with the system's error, when a
  // sync fails. Nothing to do when nothing is pending.
  void SyncPlaced(ImportBatch& batch);
  static bool CommitFailedAtTheDisk(const RuntimeException& failure);
  void LeaveForTheStart(ImportBatch& batch, const RuntimeException& failure);
  // Makes the pending mark of that name in the run's folder with makeMark
  // and returns its path. A mark of that name left by an earlier import of
  // the run is replaced; ZNT_FileException on failure, of the cause
  // kItemInTheWay when the run's folder refuses it (the import or rename in
  // hand told as undone when it had placed its copy before).
  QString MakeMark(ImportBatch& batch, const QString& name, const MarkMaker& makeMark);
  // The run's folder of pending marks, made (with the pending folder when
  // it is missing) and locked on first use; ZNT_FileException on failure.
  // Neither is entered through a link: an item of the pending folder's name
  // that is no folder of the library folder's own stops it with a
  // ZNT_FileException of the cause kItemInTheWay, which names the item; so
  // does either folder when it cannot be made, opened or written in (a full
  // disk aside), with the system's reason.
  QString MarkFolder(ImportBatch& batch);
  void DeletePath(const QString& path);
  QString PendingFolder() const;
  static void Step(const char* step);

  // The run of renames (UpdateFilename, UpdateFilenames): one for the
  // renames of the library while it is open, so that its folder of pending
  // marks is made, and its entry synced, once. Held by one caller at a time.
  ImportBatch& RenameRun();
  // Ends the run of renames when one of its renames failed.
  void LetGoOfRenameRun(bool failed);

  QString m_fLibrary;
  // The library folder's names in any letter case.
  std::unique_ptr<FolderNames> m_oFolderNames;
  std::mutex m_oRenameMutex;
  std::unique_ptr<ImportBatch> m_oRenameRun;
};
