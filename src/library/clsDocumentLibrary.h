#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

#include "library/IDocumentLibraryObserver.h"

class clsAuthorList;
class clsDocumentFiles;
class clsDocumentList;
class clsDocumentSelection;
class clsJournalList;
class clsSearchResult;

namespace DataFile {
class Author;
class Document;
class DocumentCollection;
class Journal;
}  // namespace DataFile

// The open library as the windows see it: the store of PDF copies, the
// document, author and journal lists, the selection, the search state of the
// document list and the observers of the selection. It also e-mails
// documents, stores online search records as search documents and imports
// search documents into the library.
//
// Main thread only, except Files(), whose store the import and index threads
// use as that class allows.
class clsDocumentLibrary {
 public:
  using Notification = IDocumentLibraryObserver::Notification;
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // The product's web address, named in the footer of e-mails.
  static constexpr const char* kWebAddress = "https://sheafwell.org";

  // RuntimeException "Invalid library directory" when the folder is unusable.
  // When this program holds the folder's LibraryLock, puts right what an
  // import killed half-way left in the folder (see clsDocumentFiles), so the
  // library open on the calling thread is read only after that.
  explicit clsDocumentLibrary(const QString& libraryFolder);
  // A library on a store of PDF copies made elsewhere (not null).
  explicit clsDocumentLibrary(std::unique_ptr<clsDocumentFiles> files);
  ~clsDocumentLibrary();
  clsDocumentLibrary(const clsDocumentLibrary&) = delete;
  clsDocumentLibrary& operator=(const clsDocumentLibrary&) = delete;

  clsDocumentFiles* Files() const { return m_oFiles.get(); }
  clsDocumentList* Documents() const { return m_oDocuments.get(); }
  clsAuthorList* Authors() const { return m_oAuthors.get(); }
  clsJournalList* Journals() const { return m_oJournal.get(); }
  clsDocumentSelection* SelectedDocuments() const { return m_oDocumentSelection.get(); }

  // The one selected document; nullptr when none or several are selected.
  DocumentPtr SelectedDocument() const;
  // Makes the document the only selected one; nullptr empties the selection.
  void setSelectedDocument(const DocumentPtr& document);
  std::shared_ptr<DataFile::Author> SelectedAuthor() const { return m_oSelectedAuthor; }
  // Observers are told only when a different object is given.
  void setSelectedAuthor(const std::shared_ptr<DataFile::Author>& author);
  std::shared_ptr<DataFile::Journal> SelectedJournal() const { return m_oSelectedJournal; }
  void setSelectedJournal(const std::shared_ptr<DataFile::Journal>& journal);

  // The search that Load applies to the document list.
  const QString& sSearchProvider() const { return m_sSearchProvider; }
  void setsSearchProvider(const QString& provider) { m_sSearchProvider = provider; }
  const QString& sSearchTerm() const { return m_sSearchTerm; }
  void setsSearchTerm(const QString& term) { m_sSearchTerm = term; }

  // Observers are called in the order of registration; one registered twice
  // is called twice. The library does not own them: an observer unregisters
  // before it is destroyed.
  void RegisterObserver(IDocumentLibraryObserver* observer);
  // Removes the first registration of the observer, if any.
  void UnregisterObserver(IDocumentLibraryObserver* observer);

  // Applies the search state to the document list and reloads it.
  void Load();
  // Reloads the document, author and journal lists.
  void ReloadAll();
  // Refreshes the document list's record of that id, if the list holds it;
  // reloads all lists when the document is gone.
  void ReloadDocument(int id);

  // After a record that documents show was saved (an author, a journal), or
  // after their files got new names: the documents of the list, of the
  // selection and of `held` (records that others hold) that are among
  // `stored`, read since, take the names stored for them
  // (Document::TakeStoredNames), and the observers hear kDocumentsRefreshed.
  // Reads nothing; linear in the documents held.
  void ShowStored(const std::vector<DocumentPtr>& stored, const std::vector<DocumentPtr>& held = {});
  // The ids of the documents of the last ShowStored.
  const QSet<int>& RefreshedIds() const { return m_aiRefreshed; }

  // Starts an e-mail about the documents with their PDF copies attached.
  void Email(const std::vector<DocumentPtr>& documents);

  // Stores an online record as a new search document with a search journal
  // and search authors of its own. Does not commit.
  DocumentPtr SaveSearchResult(const clsSearchResult& result);
  // The stored document that the record was saved as before, found by its
  // identifier and source; nullptr when none is, and always for a record
  // without an identifier, which cannot be told apart from others.
  static DocumentPtr FindStoredSearchResult(const clsSearchResult& result);

  // Imports the search documents not imported yet under the modal progress
  // window (AppServices::RunWithProgress), then reloads the lists. A run
  // that a damaged library file stopped raises that refusal here, after the
  // reload.
  void ImportSearchResult(const std::vector<DocumentPtr>& documents);
  // Imports one search document, into the collection when one is given, and
  // reloads the lists. A document imported already is left alone. On failure
  // nothing of the import remains, the document is read again and the
  // exception is raised.
  void ImportSearchResult(const DocumentPtr& document,
                          const std::shared_ptr<DataFile::DocumentCollection>& collection);

 private:
  void DocumentSelectionChanged();
  void Notify(Notification code);

  std::vector<IDocumentLibraryObserver*> m_aroObserver;
  std::unique_ptr<clsAuthorList> m_oAuthors;
  std::unique_ptr<clsDocumentList> m_oDocuments;
  std::unique_ptr<clsDocumentSelection> m_oDocumentSelection;
  std::unique_ptr<clsDocumentFiles> m_oFiles;
  std::unique_ptr<clsJournalList> m_oJournal;
  std::shared_ptr<DataFile::Author> m_oSelectedAuthor;
  std::shared_ptr<DataFile::Journal> m_oSelectedJournal;
  QString m_sSearchProvider;
  QString m_sSearchTerm;
  QSet<int> m_aiRefreshed;
};
