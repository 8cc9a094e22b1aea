/*
 * Tests the record layer: how ZNT_ActiveRecord binds a class's properties to table columns and
 * keeps one table per class, how records are saved, loaded, deleted and compared, and in what
 * order their Before/After hooks run. It also checks how values convert between Qt types and
 * SQLite and how validation errors are collected. The Probe classes declare their properties and a
 * factory in a static ClassInfo and are bound to the library's own tables in SetUp. LoggingRecord
 * logs every hook, so the order of a save or delete can be compared as a list.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <ctime>
#include <string>
#include <vector>

#include "database/ActiveRecord.h"
#include "database/DataFile.h"
#include "database/ZNT_ActiveRecord.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library_fixture.h"

using ZNT_ActiveRecord::ClassInfo;
using ZNT_ActiveRecord::Property;
using ZNT_Database::DatabaseException;
using Log = std::vector<std::string>;

namespace {

// A record that writes its events into a log.
class LoggingRecord : public DataFile::ActiveRecord {
 public:
  using Base::List;
  using Base::ReadRecord;
  // Filled by each hook in call order; tests clear it to watch a single operation.
  Log log;

 protected:
  void AfterCreate() override { log.push_back("AfterCreate"); }
  void AfterDelete() override { log.push_back("AfterDelete"); }
  void AfterSave() override { log.push_back("AfterSave"); }
  void AfterUpdate() override { log.push_back("AfterUpdate"); }
  void BeforeCreate() override { log.push_back("BeforeCreate"); }
  void BeforeDelete() override { log.push_back("BeforeDelete"); }
  void BeforeSave() override { log.push_back("BeforeSave"); }
  void BeforeUpdate() override { log.push_back("BeforeUpdate"); }
};

// Bound to tblJournal.
class ProbeJournal : public LoggingRecord {
 public:
  // The property list is what MapTableInfo binds to columns, and the lambda is the factory that
  // List uses to make one record per row.
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info{
        "test.ProbeJournal",
        &DataFile::ActiveRecord::StaticClassInfo(),
        {Property("bFlag", &ProbeJournal::bFlag), Property("bSearch", &ProbeJournal::bSearch),
         Property("iRating", &ProbeJournal::iRating), Property("m_id", &ProbeJournal::m_id),
         Property("sAbbreviation", &ProbeJournal::sAbbreviation),
         Property("sName", &ProbeJournal::sName)},
        [] { return std::make_shared<ProbeJournal>(); }};
    return info;
  }
  const ClassInfo& Type() const override { return StaticClassInfo(); }

  bool bFlag = false;
  bool bSearch = false;
  int iRating = 0;
  int m_id = 0;
  QString sAbbreviation;
  QString sName;
};

// Bound to tblDocumentPage: a NOT NULL key-like column and a counter.
class ProbePage : public LoggingRecord {
 public:
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info{
        "test.ProbePage",
        &DataFile::ActiveRecord::StaticClassInfo(),
        {Property("idDocument", &ProbePage::idDocument), Property("m_iPageNo", &ProbePage::m_iPageNo),
         Property("m_id", &ProbePage::m_id)},
        [] { return std::make_shared<ProbePage>(); }};
    return info;
  }
  const ClassInfo& Type() const override { return StaticClassInfo(); }

  // Bound to a NOT NULL column and written as NULL when 0 or less, which lets a test make a save
  // fail when it wants to.
  int idDocument = 0;
  int m_iPageNo = 0;
  int m_id = 0;
};

// Bound to part of tblDocument: dates and a nullable key-like column.
class ProbeDocument : public LoggingRecord {
 public:
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info{
        "test.ProbeDocument",
        &DataFile::ActiveRecord::StaticClassInfo(),
        {Property("dtImported", &ProbeDocument::dtImported),
         Property("dtLastRead", &ProbeDocument::dtLastRead), Property("m_id", &ProbeDocument::m_id),
         Property("m_idJournal", &ProbeDocument::m_idJournal),
         Property("sFileName", &ProbeDocument::sFileName), Property("sTitle", &ProbeDocument::sTitle)},
        [] { return std::make_shared<ProbeDocument>(); }};
    return info;
  }
  const ClassInfo& Type() const override { return StaticClassInfo(); }

  QDateTime dtImported;
  QDateTime dtLastRead;
  int m_id = 0;
  // Key-like: saved as NULL when 0 or less, and read back from NULL as 0.
  int m_idJournal = 0;
  QString sFileName;
  QString sTitle;
};

class RecordTest : public dbtest::LibraryTest {
 protected:
  void SetUp() override {
    dbtest::LibraryTest::SetUp();
    // The base SetUp opens the library first, so these bindings are made against its tables.
    ZNT_ActiveRecord::Table(db(), "tblJournal", ProbeJournal::StaticClassInfo());
    ZNT_ActiveRecord::Table(db(), "tblDocumentPage", ProbePage::StaticClassInfo());
    ZNT_ActiveRecord::Table(db(), "tblDocument", ProbeDocument::StaticClassInfo());
  }

  // Saves a new journal and empties its log, so a test sees only the hooks of what it does next;
  // the record is returned by value.
  ProbeJournal SavedJournal(const QString& name, int rating = 0) {
    ProbeJournal journal;
    journal.sName = name;
    journal.iRating = rating;
    journal.Save();
    journal.log.clear();
    return journal;
  }
};

// ---------------------------------------------------------------- registry

class Binder : public ZNT_ActiveRecord::Base {
 public:
  // The factory is null, so a List over this class makes no records.
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info{"test.Binder",
                                &Base::StaticClassInfo(),
                                {Property("dtmStamp", &Binder::dtmStamp), Property("iYear", &Binder::iYear),
                                 Property("m_id", &Binder::m_id), Property("sName", &Binder::sName),
                                 Property("sYear", &Binder::sYear), Property("xOther", &Binder::xOther)},
                                nullptr};
    return info;
  }
  const ClassInfo& Type() const override { return StaticClassInfo(); }
  QString dtmStamp;
  int iYear = 0;
  int m_id = 0;
  QString sName;
  QString sYear;
  QString xOther;
};

TEST_F(RecordTest, ColumnsBindByExactNameOrKnownPrefix) {
  Exec("CREATE TABLE tblProbe(id INTEGER PRIMARY KEY, Year INTEGER, Name TEXT, Stamp TEXT, Other "
       "TEXT, Ignored TEXT)");
  // Columns match property names either exactly or with a prefix dropped: id gives m_id, Year
  // gives iYear, Stamp gives dtmStamp. Ignored is passed as a column to leave out.
  const auto info = ZNT_ActiveRecord::MapTableInfo(db(), "tblProbe", Binder::StaticClassInfo(),
                                                   QStringList{"Ignored"});
  QStringList bindings;
  for (const auto& field : info.aroField) bindings << field.sFieldName + "=" + field.piFieldProperty->sName;
  // The first property in class order wins, so Year binds iYear and not sYear;
  // an unknown prefix (xOther) binds nothing.
  EXPECT_EQ(bindings, (QStringList{"id=m_id", "Year=iYear", "Name=sName", "Stamp=dtmStamp"}));
  EXPECT_EQ(info.sPrimaryKey, "id");
  ASSERT_NE(info.piPrimaryKey, nullptr);
  EXPECT_EQ(info.piPrimaryKey->sName, "m_id");
  EXPECT_EQ(info.sTableName, "tblProbe");

  // An unknown table maps nothing and raises nothing.
  const auto missing = ZNT_ActiveRecord::MapTableInfo(db(), "tblMissing", Binder::StaticClassInfo(), {});
  EXPECT_TRUE(missing.aroField.empty());
  EXPECT_TRUE(missing.sPrimaryKey.isEmpty());
  EXPECT_EQ(missing.piPrimaryKey, nullptr);
}

TEST_F(RecordTest, RegistryKeepsTheLastRegistrationAndRefusesUnknownClasses) {
  // A second Table call for the same class replaces the first binding.
  ZNT_ActiveRecord::Table(db(), "tblJournal", Binder::StaticClassInfo());
  ZNT_ActiveRecord::Table(db(), "tblCollection", Binder::StaticClassInfo());
  EXPECT_EQ(ZNT_ActiveRecord::GetTableInfo(Binder::StaticClassInfo())->sTableName, "tblCollection");

  const ClassInfo unknown{"test.Unknown", &ZNT_ActiveRecord::Base::StaticClassInfo(), {}, nullptr};
  try {
    ZNT_ActiveRecord::GetTableInfo(unknown);
    FAIL() << "nothing raised";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(), "Class does not have a table registered for it: test.Unknown");
  }
}

TEST_F(RecordTest, CountAndSelectListBuildTheirStatements) {
  SavedJournal("A");
  SavedJournal("B", 3);
  // An empty condition counts every row; any other condition goes into the WHERE clause as given.
  EXPECT_EQ(ZNT_ActiveRecord::Count(db(), "tblJournal", ""), 2);
  EXPECT_EQ(ZNT_ActiveRecord::Count(db(), "tblJournal", "iRating=3"), 1);

  // Each statement fails on the missing table, and the error message quotes the SQL text. The
  // quoted text shows how Count and SelectList join the parts: the spaces around an empty WHERE or
  // ORDER BY part stay in the statement.
  const struct {
    bool count;
    const char* condition;
    const char* order;
    const char* statement;
  } cases[] = {
      {true, "", "", "SELECT COUNT(*)  FROM tblMissing;"},
      {true, "x=1", "", "SELECT COUNT(*)  FROM tblMissing WHERE x=1;"},
      {false, "", "", "SELECT * FROM tblMissing ;"},
      {false, "", "sName", "SELECT * FROM tblMissing  ORDER BY sName;"},
      {false, "x=1", "sName", "SELECT * FROM tblMissing WHERE x=1 ORDER BY sName;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    try {
      if (c.count) {
        ZNT_ActiveRecord::Count(db(), "tblMissing", c.condition);
      } else {
        ZNT_ActiveRecord::SelectList(db(), "tblMissing", c.condition, c.order);
      }
      ADD_FAILURE() << "nothing raised";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.Message(), QString("no such table: tblMissing\n      ") + c.statement);
    }
  }
}

// ------------------------------------------------------------- record base

TEST_F(RecordTest, SaveRaisesItsEventsInOrder) {
  // A new record takes the create path: BeforeSave, BeforeCreate, the insert, then AfterSave
  // before AfterCreate. Its key becomes the inserted row id.
  ProbeJournal journal;
  journal.sName = "Cell";
  journal.Save();
  EXPECT_EQ(journal.log, (Log{"BeforeSave", "BeforeCreate", "AfterSave", "AfterCreate"}));
  EXPECT_EQ(journal.ID(), db().LastRowID());
  EXPECT_FALSE(journal.IsNew());

  journal.log.clear();
  // Saving again takes the update path on the same row, so no second row appears.
  journal.Save();
  EXPECT_EQ(journal.log, (Log{"BeforeSave", "BeforeUpdate", "AfterSave", "AfterUpdate"}));
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblJournal").toInt(), 1);
}

TEST_F(RecordTest, FailedSaveStopsAtTheFailingStep) {
  ProbePage page;
  try {
    page.Save();  // idDocument 0 is written as NULL into a NOT NULL column
    FAIL() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Message(), "NOT NULL constraint failed: tblDocumentPage.idDocument\n      Insert");
  }
  // The failing insert ends the save after the two Before hooks. No After hook runs and the key
  // stays 0, so the record is still new.
  EXPECT_EQ(page.log, (Log{"BeforeSave", "BeforeCreate"}));
  EXPECT_TRUE(page.IsNew());

  page.idDocument = 4;
  page.Save();
  page.log.clear();
  // -1 is also written as NULL, so the update path fails the same way.
  page.idDocument = -1;
  try {
    page.Save();
    FAIL() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Message(), "NOT NULL constraint failed: tblDocumentPage.idDocument\n      Update");
  }
  EXPECT_EQ(page.log, (Log{"BeforeSave", "BeforeUpdate"}));

  // With the table gone, the save fails on a SELECT of the row by its key, as the quoted statement
  // shows.
  Exec("DROP TABLE tblDocumentPage");
  try {
    page.Save();
    FAIL() << "nothing raised";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.Message(), QString("no such table: tblDocumentPage\n      SELECT * FROM "
                                   "tblDocumentPage WHERE id = %1;")
                               .arg(page.ID()));
  }
}

TEST_F(RecordTest, UpdateWritesEveryColumn) {
  ProbeJournal journal = SavedJournal("Nature", 2);
  // Changes made behind the record are overwritten, because the update writes every bound
  // property. The empty sAbbreviation goes in as empty text, not NULL, and iRating returns to 2.
  Exec(QString("UPDATE tblJournal SET sAbbreviation='changed', iRating=9 WHERE id=%1").arg(journal.ID()));
  journal.bFlag = true;
  journal.Save();
  EXPECT_EQ(dbtest::Column(db(), "SELECT ifnull(sAbbreviation, 'NULL') || ' ' || iRating || ' ' || bFlag FROM tblJournal"),
            QStringList{" 2 1"});
}

TEST_F(RecordTest, IsNewForKeysOfZeroOrLess) {
  ProbeJournal journal;
  // Keys of 0 or less count as new.
  for (const auto& [key, isNew] : {std::pair{0, true}, {-3, true}, {1, false}}) {
    journal.m_id = key;
    EXPECT_EQ(journal.IsNew(), isNew) << key;
  }
}

TEST_F(RecordTest, DeleteRaisesEventsAndKeepsTheKey) {
  ProbeJournal kept = SavedJournal("Kept");
  ProbeJournal unsaved;
  // An unsaved record with key 0 still runs both delete hooks, while key -2 runs none. Neither one
  // removes a row.
  unsaved.Delete();
  EXPECT_EQ(unsaved.log, (Log{"BeforeDelete", "AfterDelete"}));
  ProbeJournal negative;
  negative.m_id = -2;
  negative.Delete();
  EXPECT_TRUE(negative.log.empty());
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblJournal").toInt(), 1);

  const int id = kept.ID();
  // The row goes, but the record keeps its key and so does not count as new.
  kept.Delete();
  EXPECT_EQ(kept.log, (Log{"BeforeDelete", "AfterDelete"}));
  EXPECT_EQ(kept.ID(), id);
  EXPECT_FALSE(kept.IsNew());
  EXPECT_EQ(Scalar("SELECT count(*) FROM tblJournal").toInt(), 0);
}

TEST_F(RecordTest, LoadFillsEveryBoundPropertyOrNothing) {
  ProbeJournal saved = SavedJournal("Science", 4);
  Exec("UPDATE tblJournal SET sAbbreviation='Sci', bFlag=1");
  ProbeJournal loaded;
  loaded.sName = "untouched";
  // With no row for that key, Load returns false and leaves every property as it was, the key
  // included.
  EXPECT_FALSE(loaded.Load(saved.ID() + 1));
  EXPECT_EQ(loaded.sName, "untouched");
  EXPECT_TRUE(loaded.IsNew());
  // A found row fills every bound property, including the changed sAbbreviation and bFlag, where 1
  // reads as true.
  ASSERT_TRUE(loaded.Load(saved.ID()));
  EXPECT_EQ(loaded.ID(), saved.ID());
  EXPECT_EQ(loaded.sName, "Science");
  EXPECT_EQ(loaded.sAbbreviation, "Sci");
  EXPECT_EQ(loaded.iRating, 4);
  EXPECT_TRUE(loaded.bFlag);
}

TEST_F(RecordTest, OperatorCompare) {
  ProbeJournal three = SavedJournal("three");
  ProbeJournal same;
  ASSERT_TRUE(same.Load(three.ID()));
  ProbeJournal unsavedA;
  ProbeJournal unsavedB;
  ProbePage page;
  page.m_id = three.ID();
  ProbeJournal low;
  low.m_id = 3;
  ProbePage high;
  high.m_id = 7;

  // Null compares as 1. The same object, or the same class with the same key, compares as 0. Two
  // unsaved records give 1 both ways, and so do different classes with the same key. Different
  // keys compare by key: 3 against 7 gives -1, even across classes.
  EXPECT_EQ(three.Operator_Compare(nullptr), 1);
  EXPECT_EQ(three.Operator_Compare(&three), 0);
  EXPECT_EQ(three.Operator_Compare(&same), 0);
  EXPECT_EQ(unsavedA.Operator_Compare(&unsavedB), 1);
  EXPECT_EQ(unsavedB.Operator_Compare(&unsavedA), 1);
  EXPECT_EQ(three.Operator_Compare(&page), 1);
  EXPECT_EQ(page.Operator_Compare(&three), 1);
  EXPECT_EQ(low.Operator_Compare(&high), -1);
  EXPECT_EQ(high.Operator_Compare(&low), 1);
}

TEST_F(RecordTest, ListReturnsRecordsInTheGivenOrder) {
  // No rows gives an empty list, not an error.
  EXPECT_TRUE(ProbeJournal::List(db(), ProbeJournal::StaticClassInfo(), "", "").empty());
  SavedJournal("B");
  SavedJournal("C", 1);
  SavedJournal("A");
  // Condition and order go into the SELECT as given. B and A have rating 0, C is left out, and
  // sName DESC puts B before A.
  const auto records = ProbeJournal::List(db(), ProbeJournal::StaticClassInfo(), "iRating=0", "sName DESC");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(static_cast<ProbeJournal&>(*records[0]).sName, "B");
  EXPECT_EQ(static_cast<ProbeJournal&>(*records[1]).sName, "A");
  EXPECT_FALSE(records[1]->IsNew());

  // A ClassInfo with no parent type is refused with the message Invalid type.
  const ClassInfo notARecord{"test.NotARecord", nullptr, {}, nullptr};
  try {
    ProbeJournal::List(db(), notARecord, "", "");
    FAIL() << "nothing raised";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(), "Invalid type");
  }
  // Binder has no factory, so the list is empty even though tblJournal holds three rows.
  ZNT_ActiveRecord::Table(db(), "tblJournal", Binder::StaticClassInfo());
  EXPECT_TRUE(ProbeJournal::List(db(), Binder::StaticClassInfo(), "", "").empty());
}

TEST_F(RecordTest, DatabaseCallsFailWithoutALibrary) {
  // With the library closed, Save has no database and raises NilObjectException.
  DataFile::Close();
  ProbeJournal journal;
  EXPECT_THROW(journal.Save(), NilObjectException);
}

// -------------------------------------------------------- value conversion

TEST_F(RecordTest, KeyLikeColumnsStoreZeroOrLessAsNull) {
  ProbeDocument doc;
  doc.sFileName = "a.pdf";
  doc.sTitle = "A";
  // Reads idJournal, showing NULL as the text NULL.
  auto stored = [&] {
    return Scalar(QString("SELECT ifnull(idJournal, 'NULL') FROM tblDocument WHERE id=%1").arg(doc.ID()))
        .toString();
  };
  // m_idJournal is 0 here, so the first save stores NULL.
  doc.Save();
  EXPECT_EQ(stored(), "NULL");
  doc.m_idJournal = 5;
  doc.Save();
  EXPECT_EQ(stored(), "5");
  doc.m_idJournal = -2;
  doc.Save();
  EXPECT_EQ(stored(), "NULL");
  // 9 is the value in memory, but Load reads the stored NULL and sets 0.
  doc.m_idJournal = 9;
  ASSERT_TRUE(doc.Load(doc.ID()));
  EXPECT_EQ(doc.m_idJournal, 0);

  // Counters are not key-like: 0 stays 0.
  ProbePage page;
  page.idDocument = doc.ID();
  page.Save();
  // typeof shows that 0 is stored as an integer, not as NULL.
  EXPECT_EQ(Scalar("SELECT typeof(iPageNo) || iPageNo FROM tblDocumentPage").toString(), "integer0");
  ProbeJournal journal = SavedJournal("J", 0);
  EXPECT_EQ(Scalar("SELECT typeof(iRating) || iRating || typeof(bFlag) || bFlag FROM tblJournal").toString(),
            "integer0integer0");
}

TEST_F(RecordTest, BooleansDatesAndNullsRoundTrip) {
  ProbeJournal flagged = SavedJournal("Flagged");
  flagged.bFlag = true;
  flagged.Save();
  EXPECT_EQ(Scalar("SELECT bFlag FROM tblJournal").toInt(), 1);
  // NULLs read back as empty text, 0 and false, replacing the values set below before Load.
  Exec("UPDATE tblJournal SET sAbbreviation=NULL, iRating=NULL, bSearch=NULL");
  ProbeJournal loaded;
  loaded.sAbbreviation = "x";
  loaded.iRating = 7;
  loaded.bSearch = true;
  ASSERT_TRUE(loaded.Load(flagged.ID()));
  EXPECT_TRUE(loaded.bFlag);
  EXPECT_EQ(loaded.sAbbreviation, "");
  EXPECT_EQ(loaded.iRating, 0);
  EXPECT_FALSE(loaded.bSearch);

  ProbeDocument doc;
  doc.sFileName = "a.pdf";
  doc.sTitle = "A";
  // The 600 ms are dropped when the date is stored, because the text has whole seconds, so the
  // loaded time differs from the saved one.
  doc.dtImported = QDateTime(QDate(2008, 3, 9), QTime(7, 5, 4, 600));
  doc.Save();
  // dtLastRead is never set; its invalid QDateTime is stored as NULL.
  EXPECT_EQ(Scalar("SELECT dtImported || '|' || ifnull(dtLastRead, 'NULL') FROM tblDocument").toString(),
            "2008-03-09 07:05:04|NULL");
  ProbeDocument back;
  ASSERT_TRUE(back.Load(doc.ID()));
  EXPECT_EQ(back.dtImported, QDateTime(QDate(2008, 3, 9), QTime(7, 5, 4)));
  EXPECT_FALSE(back.dtLastRead.isValid());
  // Empty text reads back as an invalid date.
  Exec("UPDATE tblDocument SET dtImported=''");
  ASSERT_TRUE(back.Load(doc.ID()));
  EXPECT_FALSE(back.dtImported.isValid());
}

// Stored dates are local wall-clock texts; they read back as the moment Qt's
// own local-time conversion gives, across daylight-saving changes too.
TEST(DateConversion, StoredTextsReadBackAsTheirLocalTime) {
  // The zone is saved so it can be put back at the end. Only EXPECT checks run before that, so a
  // failing check does not skip the restore.
  const QByteArray savedTz = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  // tzset makes the C library take up the new TZ.
  tzset();
  // Plain times, the seconds around the spring and autumn clock changes, and dates before 1970 and
  // far after it.
  const char* const texts[] = {
      "2021-01-15 12:00:00", "2021-07-01 23:59:59", "2021-03-28 01:59:59", "2021-03-28 03:00:00",
      "2021-10-31 03:00:00", "1950-06-01 08:00:00", "2100-12-31 00:00:00", "1970-01-01 00:00:00"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QDateTime read = ZNT_ActiveRecord::Conversion::DateFromSQL(text);
    const QDateTime local = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    // The read value must match Qt's own parse of the text in both instant and offset, and it must
    // write back to the same text.
    EXPECT_EQ(read.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    EXPECT_EQ(read.offsetFromUtc(), local.offsetFromUtc());
    EXPECT_EQ(ZNT_ActiveRecord::Conversion::SQLDateTime(read), text);
  }
  // An hour that happens twice reads as one of its two moments; one that the
  // clocks skip reads as Qt reads it.
  const QDateTime twice = ZNT_ActiveRecord::Conversion::DateFromSQL("2021-10-31 02:30:00");
  EXPECT_EQ(ZNT_ActiveRecord::Conversion::SQLDateTime(twice), "2021-10-31 02:30:00");
  EXPECT_TRUE(twice.offsetFromUtc() == 3600 || twice.offsetFromUtc() == 7200);
  EXPECT_EQ(ZNT_ActiveRecord::Conversion::DateFromSQL("2021-03-28 02:30:00"),
            QDateTime(QDate(2021, 3, 28), QTime(2, 30)));

  // A TZ that was unset is unset again, not set to empty.
  if (savedTz.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", savedTz);
  }
  tzset();
}

TEST_F(RecordTest, ReadingARowWithoutABoundColumnLeavesThatProperty) {
  ProbeJournal saved = SavedJournal("Lancet", 5);
  ProbeJournal partial;
  partial.iRating = 42;
  // The row has only id and sName, so iRating keeps 42.
  partial.ReadRecord(ZNT_Database::SQLSelectRaiseOnError(db(), "SELECT id, sName FROM tblJournal"));
  EXPECT_EQ(partial.ID(), saved.ID());
  EXPECT_EQ(partial.sName, "Lancet");
  EXPECT_EQ(partial.iRating, 42);
}

// ------------------------------------------------------- validation errors

class ValidatingJournal : public ProbeJournal {
 protected:
  void ValidateEvent(ZNT_clsValidationErrors& errors) override {
    // Adds an error only when sName is empty; ProbeJournal itself adds none.
    if (sName.isEmpty()) errors.AddError("A journal needs a name");
  }
};

TEST(ValidationErrors, CollectsMessagesWithTheirControls) {
  ZNT_clsValidationErrors errors;
  EXPECT_EQ(errors.Count(), 0);
  EXPECT_FALSE(errors.HasErrors());
  EXPECT_TRUE(errors.Errors().isEmpty());

  QObject control;
  errors.AddError("Title missing");
  // The same message twice makes two entries, not one. Each entry keeps its own control, or null
  // when none was given.
  errors.AddError("Title missing", &control);
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Errors(), (QStringList{"Title missing", "Title missing"}));
  EXPECT_EQ(errors.ErrorControl(0), nullptr);
  EXPECT_EQ(errors.ErrorControl(1), &control);
  EXPECT_EQ(errors.ErrorMessage(1), "Title missing");
  // Index 2 of two entries and index -1 both raise.
  EXPECT_THROW(errors.ErrorMessage(2), OutOfBoundsException);
  EXPECT_THROW(errors.ErrorControl(-1), OutOfBoundsException);

  errors.Clear();
  EXPECT_FALSE(errors.HasErrors());
  EXPECT_TRUE(errors.Errors().isEmpty());
}

TEST(ValidationErrors, ValidateAnswersWhetherTheCollectionStaysEmpty) {
  ProbeJournal plain;
  ZNT_clsValidationErrors errors;
  // Validate is true only when the collection is empty afterwards, so an error added earlier makes
  // it false even though plain adds none.
  EXPECT_TRUE(plain.Validate(errors));
  errors.AddError("earlier");
  EXPECT_FALSE(plain.Validate(errors));

  ValidatingJournal nameless;
  ZNT_clsValidationErrors fresh;
  EXPECT_FALSE(nameless.Validate(fresh));
  EXPECT_EQ(fresh.Errors(), QStringList{"A journal needs a name"});
}

}  // namespace
