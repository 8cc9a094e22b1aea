/*
 * Checks how ZNT_ActiveRecord::List loads its records lazily through LoadList, keeps them in
 * order, matches them by ID and tells registered observers of each change. JournalList serves a
 * fixed source vector and counts its loads. RecordingObserver logs each notification together with
 * whether the record could be found in the list at that moment. Each test runs on a fresh library
 * from LibraryTest, with journals A and B saved and one observer registered before the test body.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "database/ZNT_ActiveRecordList.h"
#include "library_fixture.h"
#include "records_fixture.h"

using ZNT_ActiveRecord::Base;
using Code = ZNT_ActiveRecord::List::Notification;

namespace {

// Loads the records it is given, counting its loads.
class JournalList : public ZNT_ActiveRecord::List {
 public:
  // What LoadList hands out, in order; tests push more records here before a reload or a first
  // read.
  std::vector<std::shared_ptr<Base>> source;
  int loads = 0;
  // Count() as seen from inside LoadList; stays -1 until a load runs to its end.
  int countSeenWhileLoading = -1;
  // When set, LoadList throws right after pushing the first record, which leaves a part-filled
  // list.
  bool failAfterFirst = false;

 protected:
  void LoadList(std::vector<std::shared_ptr<Base>>& records) override {
    ++loads;
    for (const auto& record : source) {
      records.push_back(record);
      if (failAfterFirst) throw std::runtime_error("load failed");
    }
    countSeenWhileLoading = Count();
  }
};

// The defaulted comparison lets whole vectors of events be compared in one check.
struct Event {
  Code code;
  const Base* record;
  bool listedThen;  // seen without loading the list
  bool operator==(const Event&) const = default;
};

class RecordingObserver : public ZNT_ActiveRecord::IListObserver {
 public:
  std::vector<Event> events;
  bool fail = false;
  void RecordListUpdate(ZNT_ActiveRecord::List& list, Code code,
                        const std::shared_ptr<Base>& record) override {
    // listedThen is false for a null record, as with Reloaded. Otherwise it asks Record by ID,
    // which looks only at records already loaded, so the logging itself never starts a load.
    events.push_back({code, record.get(), record && list.Record(record->ID()) != nullptr});
    // Thrown after the event is logged, so the failing observer's own log still shows the call.
    if (fail) throw std::runtime_error("observer failed");
  }
};

class RecordListTest : public dbtest::LibraryTest {
 protected:
  void SetUp() override {
    dbtest::LibraryTest::SetUp();
    a = dbtest::NewJournal("A");
    b = dbtest::NewJournal("B");
    list.source = {a, b};
    // The observer is registered before any load, so every notification in a test reaches it.
    list.RegisterObserver(&observer);
  }
  std::shared_ptr<DataFile::Journal> a, b;
  JournalList list;
  RecordingObserver observer;
};

TEST_F(RecordListTest, LoadsLazilyOncePerReload) {
  // Before the first read, Record finds nothing and Remove does nothing; neither one loads or
  // notifies.
  EXPECT_EQ(list.Record(a->ID()), nullptr);
  list.Remove(a);
  EXPECT_EQ(list.loads, 0);
  EXPECT_TRUE(observer.events.empty());

  // The first Count loads and the second reuses the records. The Count called inside LoadList sees
  // 2 and starts no second load.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.loads, 1);
  EXPECT_EQ(list.countSeenWhileLoading, 2);

  // A reload only forgets the records and notifies. The load waits for the next read, so two
  // reloads cost one load (on Records below) but send two Reloaded events.
  list.ReloadList();
  list.ReloadList();
  EXPECT_EQ(list.loads, 1);
  EXPECT_EQ(observer.events, (std::vector<Event>{{Code::Reloaded, nullptr, false},
                                                 {Code::Reloaded, nullptr, false}}));
  EXPECT_EQ(list.Records().size(), 2u);
  EXPECT_EQ(list.loads, 2);
}

TEST_F(RecordListTest, ReloadOfANeverLoadedListStillNotifies) {
  list.ReloadList();
  EXPECT_EQ(observer.events.size(), 1u);
  EXPECT_EQ(observer.events[0].code, Code::Reloaded);
}

TEST_F(RecordListTest, ChangesReachObserversAfterTheyAreMade) {
  auto c = dbtest::NewJournal("C");
  list.Append(c);
  // sameAsA is a different object with A's ID. Remove matches by ID, so it takes A out, and A is
  // already gone when observers hear of it (listedThen false).
  auto sameAsA = std::make_shared<DataFile::Journal>();
  ASSERT_TRUE(sameAsA->Load(a->ID()));
  list.Remove(sameAsA);
  auto outsider = dbtest::NewJournal("D");
  // outsider was never listed: Update still notifies, while Remove finds nothing and stays silent.
  list.Update(outsider);
  list.Remove(outsider);

  EXPECT_EQ(observer.events, (std::vector<Event>{{Code::Appended, c.get(), true},
                                                 {Code::Removed, sameAsA.get(), false},
                                                 {Code::Updated, outsider.get(), false}}));
  const auto records = list.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], b);
  EXPECT_EQ(records[1], c);
}

TEST_F(RecordListTest, ACreatedRecordIsListedOnce) {
  auto c = dbtest::NewJournal("C");
  list.AppendCreated(c);  // not read yet: the load brings it
  EXPECT_FALSE(list.IsLoaded());
  EXPECT_TRUE(observer.events.empty());

  // Once the loaded list holds c, AppendCreated checks IDs: sameAsC is skipped without a
  // notification, while the unlisted d is appended and announced.
  list.source.push_back(c);
  EXPECT_EQ(list.Count(), 3);
  auto sameAsC = std::make_shared<DataFile::Journal>();
  ASSERT_TRUE(sameAsC->Load(c->ID()));
  list.AppendCreated(sameAsC);
  EXPECT_EQ(list.Count(), 3);

  auto d = dbtest::NewJournal("D");
  list.AppendCreated(d);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(observer.events, (std::vector<Event>{{Code::Appended, d.get(), true}}));
}

TEST_F(RecordListTest, RecordsCreatedTogetherAreListedOnceAndAnnouncedOnce) {
  auto c = dbtest::NewJournal("C");
  list.AppendCreated(std::vector<std::shared_ptr<Base>>{c});  // not read yet
  EXPECT_FALSE(list.IsLoaded());
  EXPECT_TRUE(observer.events.empty());

  EXPECT_EQ(list.Count(), 2);
  auto sameAsA = std::make_shared<DataFile::Journal>();
  ASSERT_TRUE(sameAsA->Load(a->ID()));
  auto unsaved = std::make_shared<DataFile::Journal>();
  auto d = dbtest::NewJournal("D");
  // A row listed already, two new ones, one of them twice, and an unsaved
  // record, which matches only itself.
  list.AppendCreated(std::vector<std::shared_ptr<Base>>{sameAsA, c, d, c, unsaved, nullptr});
  // A, B and the second c are dropped and the null entry is skipped. The one Appended event
  // carries unsaved, the last record added.
  EXPECT_EQ(list.Records(),
            (std::vector<std::shared_ptr<Base>>{a, b, c, d, unsaved}));
  EXPECT_EQ(observer.events, (std::vector<Event>{{Code::Appended, unsaved.get(), true}}));

  // Nothing new: nothing sent.
  list.AppendCreated(std::vector<std::shared_ptr<Base>>{b, unsaved});
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(observer.events.size(), 1u);
}

// Records made after a moment join a list read before it without a look at
// its records; a list read since looks, and lists each once. The read mark
// changes with every read, reload and removal, never with an append.
TEST_F(RecordListTest, RecordsMadeAfterAMomentJoinOnce) {
  // Count reads the list here, before the moment is taken, so the append below comes after the
  // read.
  ASSERT_EQ(list.Count(), 2);
  const quint64 read = list.ReadMark();
  const quint64 moment = ZNT_ActiveRecord::List::Moment();
  auto c = dbtest::NewJournal("C");
  // The list was read before the moment, so c is appended without an ID check, and an append
  // leaves the read mark as it was.
  list.AppendCreated({c}, moment);
  EXPECT_EQ(list.Records(), (std::vector<std::shared_ptr<Base>>{a, b, c}));
  EXPECT_EQ(list.ReadMark(), read);

  list.source.push_back(c);
  // The reload gives a new read mark. The next Count reads after the moment, so the following
  // AppendCreated checks IDs and skips c.
  list.ReloadList();
  EXPECT_NE(list.ReadMark(), read);
  ASSERT_EQ(list.Count(), 3);
  auto d = dbtest::NewJournal("D");
  list.AppendCreated({c, d}, moment);  // read after the moment: it looks
  EXPECT_EQ(list.Records(), (std::vector<std::shared_ptr<Base>>{a, b, c, d}));
  const quint64 reread = list.ReadMark();
  list.Remove(d);
  EXPECT_NE(list.ReadMark(), reread);
}

TEST_F(RecordListTest, UnsavedRecordsMatchOnlyThemselves) {
  // Both records are unsaved with ID 0. Removing second must not take out first, which is matched
  // only as the same object.
  auto first = std::make_shared<DataFile::Journal>();
  auto second = std::make_shared<DataFile::Journal>();
  list.Append(first);
  list.Remove(second);
  EXPECT_EQ(list.Count(), 3);
  list.Remove(first);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(RecordListTest, RecordFindsTheFirstEntryWithTheId) {
  list.Count();
  auto again = std::make_shared<DataFile::Journal>();
  ASSERT_TRUE(again->Load(b->ID()));
  // again repeats B's ID at the end of the list. Record returns the earlier entry, and an unknown
  // ID gives null.
  list.Append(again);
  EXPECT_EQ(list.Record(b->ID()), b);
  EXPECT_EQ(list.Record(999), nullptr);
}

TEST_F(RecordListTest, ObserversAreWeakAndCountedPerRegistration) {
  // The fixture's registration plus this one make two, so each change reaches observer twice. gone
  // is destroyed before the update, and the update still runs.
  list.RegisterObserver(&observer);
  {
    RecordingObserver gone;
    list.RegisterObserver(&gone);
  }
  list.Update(a);
  EXPECT_EQ(observer.events.size(), 2u);

  // Each unregister takes away one registration; further calls when none is left change nothing.
  list.UnregisterObserver(&observer);
  list.Update(a);
  EXPECT_EQ(observer.events.size(), 3u);
  list.UnregisterObserver(&observer);
  list.UnregisterObserver(&observer);
  list.Update(a);
  EXPECT_EQ(observer.events.size(), 3u);
}

TEST_F(RecordListTest, FailuresLeaveTheChangeMade) {
  RecordingObserver later;
  list.RegisterObserver(&later);
  observer.fail = true;
  auto c = dbtest::NewJournal("C");
  // Append adds c before notifying. The first observer's throw therefore leaves c listed and ends
  // the notification before later is reached.
  EXPECT_THROW(list.Append(c), std::runtime_error);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(later.events.empty());

  JournalList failing;
  failing.source = {a, b};
  failing.failAfterFirst = true;
  // The load throws after one record. The list keeps that record as loaded, so the next Count
  // returns 1 without calling LoadList again.
  EXPECT_THROW(failing.Count(), std::runtime_error);
  EXPECT_EQ(failing.Count(), 1);
  EXPECT_EQ(failing.loads, 1);
}

TEST(RecordListWithoutLoader, StartsEmptyAndStillAppends) {
  // The base List loads nothing on its first read, so Count is 0, but Append still works.
  ZNT_ActiveRecord::List plain;
  EXPECT_EQ(plain.Count(), 0);
  auto journal = std::make_shared<DataFile::Journal>();
  plain.Append(journal);
  EXPECT_EQ(plain.Records().front(), journal);
}

}  // namespace
