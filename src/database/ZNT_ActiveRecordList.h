#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

#include "database/ZNT_ActiveRecordBase.h"

namespace ZNT_ActiveRecord {

class IListObserver;

// An ordered, lazily loaded list of records that tells its observers of every
// change made through it. A subclass fills it in LoadList, which runs the first
// time the contents are needed and again after ReloadList. Main thread only.
class List {
 public:
  enum class Notification : std::int32_t { Appended = 0, Removed = 1, Updated = 2, Reloaded = 3 };

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  virtual ~List() = default;

  // Adds the record at the end (also when it is listed already); sends Appended.
  virtual void Append(const std::shared_ptr<Base>& record);
  // Lists a record created after the list was read, so that it appears once:
  // an unloaded list will read it from the database anyway, and a list that
  // holds it already keeps it. Otherwise appends it and sends Appended.
  void AppendCreated(const std::shared_ptr<Base>& record);
  // The same for records created together: those the loaded list does not
  // hold yet are appended in order, and the observers hear of the batch once,
  // by Appended with the last record appended. When the records were all
  // created after `createdAfter` (a Moment() taken before), a list neither
  // read nor appended to since cannot hold them and takes them without
  // looking through its own; otherwise (and for 0) the look is linear in the
  // list's length.
  virtual void AppendCreated(const std::vector<std::shared_ptr<Base>>& records, quint64 createdAfter = 0);
  // A point in the life of the lists: every read of a list, record removed
  // from one or record appended to one comes after the points taken before.
  static quint64 Moment();
  // Changes whenever the records are read anew, thrown away or one is
  // removed, but not when records are appended: while it stays, the records
  // up to any earlier count are the same, in the same order.
  quint64 ReadMark() const { return m_iReadMark; }
  virtual int Count();
  // True once the records were read, until ReloadList.
  bool IsLoaded() const { return m_bLoaded; }
  // The first listed record with the id; nullptr when none (or not loaded).
  virtual std::shared_ptr<Base> Record(int id);
  // A copy of the records, in list order.
  virtual std::vector<std::shared_ptr<Base>> Records();
  // A copy of the records after the first `count`, in list order.
  std::vector<std::shared_ptr<Base>> RecordsAfter(int count);
  // Observers are held weakly: one that is destroyed is skipped from then on.
  virtual void RegisterObserver(IListObserver* observer);
  // Empties the list and marks it unloaded; sends Reloaded with no record.
  virtual void ReloadList();
  // Removes the first entry that compares equal to the record; sends Removed
  // with the record given. Nothing happens when none is listed.
  virtual void Remove(const std::shared_ptr<Base>& record);
  virtual void UnregisterObserver(IListObserver* observer);
  // Tells the observers that the record's fields changed; sends Updated.
  virtual void Update(const std::shared_ptr<Base>& record);

 protected:
  // Appends the list's records to the (empty) array, in list order.
  virtual void LoadList(std::vector<std::shared_ptr<Base>>& /*records*/) {}

 private:
  int FindRecordIndex(const Base* record) const;
  void LoadIfRequired();
  void NotifyObservers(Notification code, const std::shared_ptr<Base>& record);

  std::vector<std::shared_ptr<Base>> m_aroRecords;
  std::vector<std::weak_ptr<IListObserver* const>> m_arwrObserver;
  bool m_bLoaded = false;
  quint64 m_iReadMark = Moment();
  // When the list was last read, or last had records removed or appended.
  quint64 m_iChanged = m_iReadMark;
};

// Receives the changes of the record lists it registered with.
class IListObserver {
 public:
  virtual void RecordListUpdate(List& list, List::Notification code,
                                const std::shared_ptr<Base>& record) = 0;

 protected:
  IListObserver() : m_pLife(std::make_shared<IListObserver* const>(this)) {}
  IListObserver(const IListObserver&) : IListObserver() {}
  IListObserver& operator=(const IListObserver&) { return *this; }
  virtual ~IListObserver() = default;

 private:
  friend class List;
  // Lists hold weak references to this; they expire with the observer.
  std::shared_ptr<IListObserver* const> m_pLife;
};

}  // namespace ZNT_ActiveRecord
