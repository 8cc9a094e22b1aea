#include "database/Document.h"

#include <algorithm>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "database/DocumentPage.h"
#include "database/FileKeys.h"
#include "database/Journal.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Debug.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;
using ZNT_Database::SQLExecuteRaiseOnError;

namespace {

// Room for "-N.pdf" within a 255-byte file name.
constexpr int kMaxBaseFileNameBytes = 240;

bool IsDroppedFromFileName(QChar c) {
  static const QString kForbidden = QStringLiteral("/\\?%*:|\"<>");
  return c.unicode() < 0x20 || c.unicode() == 0x7F || kForbidden.contains(c);
}

// The longest start of the text that fits the bytes in UTF-8, whole characters only.
QString TruncateUtf8(const QString& text, int maxBytes) {
  int bytes = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    int width = 1;
    int units = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      width = 4;
      units = 2;
    } else if (c.unicode() >= 0x800) {
      width = 3;
    } else if (c.unicode() >= 0x80) {
      width = 2;
    }
    if (bytes + width > maxBytes) break;
    bytes += width;
    i += units;
  }
  return text.left(i);
}

// Gives the held text the value of the stored one, keeping its own memory:
// an equal text stays as it is, another is copied into the held text's
// buffer where it fits. A held record that shared the texts of records read
// for a moment would keep small pieces of them scattered through the memory
// they took; with each refresh more of it would be split up, and every
// allocation after would pay for that.
void TakeText(QString& held, const QString& stored) {
  if (held.isNull() == stored.isNull() && held == stored) return;
  if (stored.isNull() || !held.isDetached() || held.capacity() < stored.size()) {
    held = stored;
    return;
  }
  held.truncate(0);
  held.append(stored);
}

}  // namespace

const ZNT_ActiveRecord::ClassInfo& Document::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.Document"),
      &ActiveRecord::StaticClassInfo(),
      {Property("bFlag", &Document::bFlag_),
       Property("bIndexed", &Document::bIndexed_),
       Property("bSearch", &Document::bSearch_),
       Property("bTrash", &Document::bTrash_),
       Property("dtImported", &Document::dtImported_),
       Property("dtLastRead", &Document::dtLastRead_),
       Property("iCitations", &Document::iCitations_),
       Property("iRating", &Document::iRating_),
       Property("iYear", &Document::iYear_),
       Property("m_id", &Document::m_id),
       Property("m_idJournal", &Document::m_idJournal),
       Property("sAbstract", &Document::sAbstract_),
       Property("sDocumentIdentifier", &Document::sDocumentIdentifier_),
       Property("sDocumentSource", &Document::sDocumentSource_),
       Property("sFileHash", &Document::sFileHash_),
       // Written with the name, from it, in the same statement; a row read
       // keeps nothing of it.
       ZNT_ActiveRecord::PropertyInfo{
           QStringLiteral("sFileKey"), QStringLiteral("String"),
           [](const ZNT_ActiveRecord::Base& record) {
             return QVariant(FileKeyOf(static_cast<const Document&>(record).sFileName_));
           },
           [](ZNT_ActiveRecord::Base&, const QVariant&) {}},
       Property("sFileName", &Document::sFileName_),
       Property("sIssue", &Document::sIssue_),
       Property("sPageRange", &Document::sPageRange_),
       Property("sTitle", &Document::sTitle_),
       Property("sURL", &Document::sURL_),
       Property("sVolume", &Document::sVolume_)},
      [] { return std::make_shared<Document>(); }};
  return info;
}

std::shared_ptr<DataFile::Journal> Document::Journal() {
  if (m_idJournal < 1) return nullptr;
  if (!m_oJournal) {
    auto journal = std::make_shared<DataFile::Journal>();
    if (journal->Load(m_idJournal)) m_oJournal = std::move(journal);
  }
  return m_oJournal;
}

void Document::setJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  m_idJournal = journal ? std::max(journal->ID(), 0) : 0;
  m_oJournal = journal;
  m_sJournalName.clear();
}

QString Document::JournalName() {
  if (!m_oJournal && !m_sJournalName.isEmpty()) return m_sJournalName;
  const auto journal = Journal();
  return journal ? journal->sName() : QString();
}

RecordSet Document::NotesRecord() {
  return ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT rowid, sDocumentNotes FROM tblDocumentNotes WHERE rowid=") +
                QString::number(ID()));
}

QString Document::Notes() {
  if (!m_bNotesLoaded) {
    const RecordSet rs = NotesRecord();
    m_sNotes = rs.AtEnd() ? QString() : rs.Field(QStringLiteral("sDocumentNotes")).toString();
    m_bNotesLoaded = true;
  }
  return m_sNotes;
}

void Document::setNotes(const QString& notes) {
  if (m_bNotesLoaded && notes == m_sNotes) return;
  if (!NotesRecord().AtEnd()) {
    SQLExecuteRaiseOnError(Db(), QStringLiteral("UPDATE tblDocumentNotes SET sDocumentNotes=? WHERE rowid=?"),
                           {notes, ID()});
  } else {
    ZNT_Debug::Assert(!IsNew(), QStringLiteral("The document must be saved before its notes"));
    if (IsNew()) return;
    DatabaseRecord row;
    row.setColumn(QStringLiteral("rowid"), ID());
    row.setColumn(QStringLiteral("sDocumentNotes"), notes.isNull() ? QString(QLatin1String("")) : notes);
    ZNT_Database::InsertRecordRaiseOnError(Db(), QStringLiteral("tblDocumentNotes"), row);
  }
  m_sNotes = notes;
}

std::vector<std::shared_ptr<DocumentCollection>> Document::Collections() {
  if (IsNew()) return {};
  return DocumentCollection::List(
      QStringLiteral("id IN (SELECT idCollection FROM tblCollectionDocument WHERE idDocument = ") +
          QString::number(ID()) + QLatin1Char(')'),
      QStringLiteral("sName"));
}

QString Document::sPublicationInfo() const {
  QString info;
  if (iYear_ > 0) info += QString::number(iYear_) + QLatin1Char(' ');
  if (!sVolume_.isEmpty()) info += QStringLiteral("vol. ") + sVolume_ + QLatin1Char(' ');
  if (!sIssue_.isEmpty()) info += QLatin1Char('(') + sIssue_ + QStringLiteral(") ");
  if (!sPageRange_.isEmpty()) info += QStringLiteral("pp. ") + sPageRange_;
  return info;
}

QString Document::BaseFileName() {
  const auto authors = Authors();
  return BaseFileNameOf(JournalName(), iYear_, authors.empty() ? QString() : authors.front()->sLastname());
}

QString Document::BaseFileNameOf(const QString& journalName, int year, const QString& firstAuthorLastname) {
  QStringList parts;
  if (!journalName.isEmpty()) {
    const qsizetype colon = journalName.indexOf(QLatin1Char(':'));
    parts << (colon >= 0 ? journalName.left(colon).trimmed() : journalName);
  }
  parts << QString::number(year);
  if (!firstAuthorLastname.isEmpty()) parts << firstAuthorLastname;

  QString name = parts.join(QLatin1Char(' '));
  name.removeIf(IsDroppedFromFileName);
  return TruncateUtf8(name, kMaxBaseFileNameBytes);
}

bool Document::Reload() {
  m_aroAuthor.clear();
  m_bAuthorLoaded = false;
  m_bNotesLoaded = false;
  m_idJournal = 0;
  m_oJournal.reset();
  ForgetJoinedNames();
  m_sJournalName.clear();
  m_sNotes.clear();
  if (IsNew()) return true;
  return Load(ID());
}

void Document::TakeStoredNames(const Document& stored) {
  if (&stored == this) return;
  ZNT_Debug::Assert(stored.m_id == m_id, QStringLiteral("The names of another document"));
  if (stored.m_id != m_id) return;
  if (stored.m_idJournal == m_idJournal) {
    m_oJournal = nullptr;
    TakeText(m_sJournalName, stored.m_oJournal ? stored.m_oJournal->sName() : stored.m_sJournalName);
  }
  // The links are written as they change, so the held ones are the stored
  // ones; their author records are read again with the names they have now.
  m_aroAuthor.clear();
  m_bAuthorLoaded = false;
  TakeText(m_sAuthorNames, stored.m_sAuthorNames);
  m_bAuthorNamesJoined = stored.m_bAuthorNamesJoined;
  TakeText(sFileName_, stored.sFileName_);
}

void Document::Delete() {
  // A row left behind would attach itself to the next document that gets
  // this id, so the row and everything hanging on it go together.
  Savepoint savepoint(Db());
  ActiveRecord::Delete();
  savepoint.Release();
}

void Document::AfterDelete() {
  const QString id = QString::number(ID());
  SQLiteDatabase& db = Db();
  SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblCollectionDocument WHERE idDocument = ") + id);
  LoadAuthorsIfNeeded();
  SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblDocumentAuthor WHERE idDocument=") + id);
  DocumentPage::DeleteOfDocument(db, ID());
  SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblDocumentNotes WHERE rowid=") + id);
}

}  // namespace DataFile
