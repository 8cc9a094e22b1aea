/*
 * Binds each record class of the library to its SQLite table. A fixed list pairs each class's info
 * accessor with a table name, and RegisterRecordClasses walks that list in order, handing every
 * pair to ZNT_ActiveRecord::Table for the given database.
 */
#include "database/DataFileRecords.h"

#include "database/Author.h"
#include "database/Document.h"
#include "database/DocumentAuthor.h"
#include "database/DocumentCollection.h"
#include "database/DocumentPage.h"
#include "database/Journal.h"
#include "database/ZNT_ActiveRecord.h"

namespace DataFile {

namespace {

struct RecordTable {
  // A pointer to the class's accessor, called only during registration, so the array itself needs
  // no class info when it is statically initialized.
  const ZNT_ActiveRecord::ClassInfo& (*type)();
  const char* table;
};

// The library's record classes, in registration order.
const RecordTable kRecordTables[] = {
    {&Document::StaticClassInfo, "tblDocument"},
    {&DocumentCollection::StaticClassInfo, "tblCollection"},
    {&Author::StaticClassInfo, "tblAuthor"},
    {&DocumentAuthor::StaticClassInfo, "tblDocumentAuthor"},
    {&DocumentPage::StaticClassInfo, "tblDocumentPage"},
    {&Journal::StaticClassInfo, "tblJournal"},
};

}  // namespace

void RegisterRecordClasses(SQLiteDatabase& db) {
  for (const RecordTable& entry : kRecordTables) {
    ZNT_ActiveRecord::Table(db, QString::fromLatin1(entry.table), entry.type());
  }
}

}  // namespace DataFile
