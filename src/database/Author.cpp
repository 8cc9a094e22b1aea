/*
 * Maps tblAuthor rows to Author objects and answers queries about them. It counts and lists an
 * author's documents outside the trash through tblDocumentAuthor, looks an author up by name, and
 * splits a free-form name into first name, last name and initials.
 */
#include "database/Author.h"

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;

const ZNT_ActiveRecord::ClassInfo& Author::StaticClassInfo() {
  // Built once. The properties pair names with members, and the factory makes empty Author
  // objects.
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.Author"),
      &ActiveRecord::StaticClassInfo(),
      {Property("bColleague", &Author::bColleague_), Property("bCompetitor", &Author::bCompetitor_),
       Property("bCoworker", &Author::bCoworker_), Property("bFlag", &Author::bFlag_),
       Property("bFriend", &Author::bFriend_), Property("bSearch", &Author::bSearch_),
       Property("m_id", &Author::m_id), Property("sAffiliation", &Author::sAffiliation_),
       Property("sEmail", &Author::sEmail_), Property("sFirstname", &Author::sFirstname_),
       Property("sHomepageURL", &Author::sHomepageURL_), Property("sInitials", &Author::sInitials_),
       Property("sLastname", &Author::sLastname_)},
      [] { return std::make_shared<Author>(); }};
  return info;
}

int Author::DocumentCount() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocumentAuthor da INNER JOIN tblDocument d ON "
                           "da.idDocument=d.id WHERE idAuthor=") +
                QString::number(ID()) + QStringLiteral(" AND d.bTrash=0"));
  // The single COUNT(*) column; documents with bTrash set are left out by the join.
  return rs.IdxField(1).toInt();
}

std::vector<std::shared_ptr<Document>> Author::Documents() {
  return Document::List(QStringLiteral("d.bTrash=0 AND d.id IN (SELECT idDocument FROM "
                                       "tblDocumentAuthor WHERE idAuthor=") +
                            QString::number(ID()) + QLatin1Char(')'),
                        QString());
}

QString Author::FullName() const { return sFirstname_ + QLatin1Char(' ') + sLastname_; }

QString Author::FullNameLastFirst() const { return sLastname_ + QStringLiteral(", ") + sFirstname_; }

// IsDeleted reads this flag.
void Author::AfterDelete() { m_bDeleted = true; }

std::vector<std::shared_ptr<Author>> Author::List(const QString& where, const QString& order) {
  return ListOf<Author>(DataFile::Db(), where, order);
}

std::shared_ptr<Author> Author::LookupByName(const QString& first, const QString& last,
                                             const QString& initials) {
  // Search authors (bSearch=1) never match, and with several matches the first in sLastname order
  // wins. The values bind in the order of the placeholders: last, first, initials.
  const auto found = ListOf<Author>(
      DataFile::Db(), QStringLiteral("sLastname=? AND sFirstname=? AND sInitials=? AND bSearch=0"),
      QStringLiteral("sLastname"), {last, first, initials});
  return found.empty() ? nullptr : found.front();
}

QStringList Author::SplitTerms(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text) {
    // Separators in a row give no empty word: "Doe,, J." yields "Doe" and "J".
    if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
      if (!word.isEmpty()) words << word;
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.isEmpty()) words << word;
  return words;
}

void Author::ParseName(QString full, QString& first, QString& last, QString& initials) {
  QStringList given;
  const qsizetype comma = full.indexOf(QLatin1Char(','));
  // "Doe, Jane Ann" gives last "Doe", first "Jane Ann" and initials "JA"; "Jane Ann Doe" gives the
  // same by taking the last word as the last name.
  if (comma >= 0) {
    last = SplitTerms(full.left(comma)).join(QLatin1Char(' '));
    given = SplitTerms(full.mid(comma + 1));
  } else {
    QStringList words = SplitTerms(full);
    // Only this path returns early; text with a comma always overwrites first and last, with empty
    // text for a side that has no word.
    if (words.isEmpty()) return;
    last = words.takeLast();
    given = words;
  }
  // A name's first character, kept whole when it is a surrogate pair.
  for (const QString& name : given) initials += name.left(name.at(0).isHighSurrogate() ? 2 : 1);
  first = given.join(QLatin1Char(' '));
}

}  // namespace DataFile
