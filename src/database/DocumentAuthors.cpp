// The ordered authors of a document.
#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentAuthor.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

namespace DataFile {

void Document::LoadAuthorsIfNeeded() {
  // Links are read once, by iOrder. After that m_aroAuthor is the list that the other methods
  // change and renumber.
  if (m_bAuthorLoaded) return;
  m_aroAuthor = DocumentAuthor::List(QStringLiteral("idDocument=") + QString::number(ID()),
                                     QStringLiteral("iOrder"));
  m_bAuthorLoaded = true;
}

bool Document::HasAuthor(const Author& author) {
  // Asks the table rather than the loaded list, so a link is found even before
  // LoadAuthorsIfNeeded.
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT * FROM tblDocumentAuthor WHERE idDocument = ") +
                QString::number(ID()) + QStringLiteral(" AND idAuthor = ") +
                QString::number(author.ID()));
  return !rs.AtEnd();
}

int Document::FindAuthorLink(const Author& author) {
  // Works on m_aroAuthor as it stands, without loading it; callers load first. Returns the 0-based
  // index, or -1.
  for (size_t i = 0; i < m_aroAuthor.size(); ++i) {
    // A link whose author row is gone matches nothing.
    const auto linked = m_aroAuthor[i]->Author();
    if (linked && linked->Operator_Compare(&author) == 0) return static_cast<int>(i);
  }
  return -1;
}

void Document::AppendAuthor(const std::shared_ptr<Author>& author) {
  // A duplicate link is ignored.
  if (HasAuthor(*author)) return;
  LoadAuthorsIfNeeded();
  auto link = std::make_shared<DocumentAuthor>();
  link->setidDocument(ID());
  link->setAuthor(author);
  // Positions are 1-based, and the list must be loaded first: with three links loaded the new one
  // gets 4, but an unloaded list would give 1.
  link->setiOrder(static_cast<int>(m_aroAuthor.size()) + 1);
  link->Save();
  m_aroAuthor.push_back(std::move(link));
  // Drops the joined names so that sAuthors rebuilds them from the links.
  ForgetJoinedNames();
}

std::vector<std::shared_ptr<Author>> Document::Authors() {
  LoadAuthorsIfNeeded();
  std::vector<std::shared_ptr<Author>> authors;
  authors.reserve(m_aroAuthor.size());
  for (const auto& link : m_aroAuthor) {
    // A link whose author row is gone (a damaged library) is passed over.
    if (auto author = link->Author()) authors.push_back(std::move(author));
  }
  return authors;
}

void Document::ChangeAuthorLinks(const std::function<void()>& change) {
  // The links as they were, with their positions, to be put back when the
  // rows are rolled back.
  const std::vector<std::shared_ptr<DocumentAuthor>> links = m_aroAuthor;
  // iOrder values are kept apart because the shared link objects themselves get renumbered inside
  // `change`.
  std::vector<int> positions;
  positions.reserve(links.size());
  for (const auto& link : links) positions.push_back(link->iOrder());
  try {
    Savepoint savepoint(Db());
    change();
    savepoint.Release();
  } catch (...) {
    // On any failure, the list and every link's position are put back as they were, then the
    // exception is passed on.
    m_aroAuthor = links;
    for (size_t i = 0; i < links.size(); ++i) links[i]->setiOrder(positions[i]);
    throw;
  }
}

void Document::RemoveAuthor(const std::shared_ptr<Author>& author) {
  LoadAuthorsIfNeeded();
  ChangeAuthorLinks([&] {
    const int position = FindAuthorLink(*author);
    if (position >= 0) {
      m_aroAuthor[static_cast<size_t>(position)]->Delete();
      m_aroAuthor.erase(m_aroAuthor.begin() + position);
      // Only the links after the removed one move up. Example: iOrder 1..4, remove index 1, and
      // indices 1 and 2 become 2 and 3.
      for (size_t i = static_cast<size_t>(position); i < m_aroAuthor.size(); ++i) {
        m_aroAuthor[i]->setiOrder(static_cast<int>(i) + 1);
        m_aroAuthor[i]->Save();
      }
    }
    const RecordSet links = ZNT_Database::SQLSelectRaiseOnError(
        Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocumentAuthor WHERE idAuthor=") +
                  QString::number(author->ID()));
    // The count runs after the link's delete in the same savepoint, so an author left without any
    // document is deleted. This also happens when this document never linked the author.
    if (links.IdxField(1).toInt() == 0) author->Delete();
  });
  ForgetJoinedNames();
}

void Document::ReorderAuthor(const std::shared_ptr<Author>& author, int index) {
  LoadAuthorsIfNeeded();
  // `index` is 0-based into the current list.
  if (index < 0 || index >= static_cast<int>(m_aroAuthor.size())) {
    throw ZNT_ArgumentException(QStringLiteral("Author position %1 is out of range").arg(index),
                                QStringLiteral("index"));
  }
  const int position = FindAuthorLink(*author);
  if (position < 0) {
    ZNT_Debug::Assert(false, QString());
    return;
  }
  ChangeAuthorLinks([&] {
    auto link = m_aroAuthor[static_cast<size_t>(position)];
    m_aroAuthor.erase(m_aroAuthor.begin() + position);
    m_aroAuthor.insert(m_aroAuthor.begin() + index, std::move(link));
    for (size_t i = 0; i < m_aroAuthor.size(); ++i) {
      // Only links whose position actually changed are saved. Example: A1 B2 C3, moving C to index
      // 1, gives A C B; A is skipped, C becomes 2 and B becomes 3.
      if (m_aroAuthor[i]->iOrder() == static_cast<int>(i) + 1) continue;
      m_aroAuthor[i]->setiOrder(static_cast<int>(i) + 1);
      m_aroAuthor[i]->Save();
    }
  });
  ForgetJoinedNames();
}

void Document::SetJoinedNames(const QString& names) {
  m_sAuthorNames = names;
  // A null text means no linked author and is kept as joined. An empty text is not kept, so
  // sAuthors rebuilds it from the links.
  m_bAuthorNamesJoined = names.isNull() || !names.isEmpty();
}

void Document::ForgetJoinedNames() {
  m_sAuthorNames.clear();
  m_bAuthorNamesJoined = false;
}

QString Document::sAuthors() {
  // Without kept names, the full names of the existing authors are joined with ", ".
  if (m_bAuthorNamesJoined) return m_sAuthorNames;
  QStringList names;
  for (const auto& author : Authors()) names << author->FullName();
  return names.join(QStringLiteral(", "));
}

}  // namespace DataFile
