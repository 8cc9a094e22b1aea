#include "database/ZNT_ActiveRecordList.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <utility>

namespace ZNT_ActiveRecord {
namespace {

// The records a list holds, for telling in constant time whether another
// record equals one of them (the same object, or the same saved row of the
// same class, as Operator_Compare has it).
class ListedRecords {
 public:
  void AddAll(const std::vector<std::shared_ptr<Base>>& records) {
    m_objects.reserve(qsizetype(records.size()));
    m_rows.reserve(qsizetype(records.size()));
    for (const auto& record : records) Add(*record);
  }
  bool Holds(const Base& record) const {
    if (m_objects.contains(&record)) return true;
    const int id = record.ID();
    return id > 0 && m_rows.contains({&record.Type(), id});
  }
  void Add(const Base& record) {
    m_objects.insert(&record);
    const int id = record.ID();
    if (id > 0) m_rows.insert({&record.Type(), id});
  }

 private:
  QSet<const Base*> m_objects;
  // The saved rows listed: their class and id.
  QSet<std::pair<const ClassInfo*, int>> m_rows;
};

}  // namespace

quint64 List::Moment() {
  static std::atomic<quint64> s_iLast{0};
  return ++s_iLast;
}

void List::LoadIfRequired() {
  if (m_bLoaded) return;
  // Marked first, so that the loader may read the list without loading it again.
  m_bLoaded = true;
  m_aroRecords.clear();
  m_iReadMark = m_iChanged = Moment();
  LoadList(m_aroRecords);
}

void List::Append(const std::shared_ptr<Base>& record) {
  LoadIfRequired();
  m_aroRecords.push_back(record);
  m_iChanged = Moment();
  NotifyObservers(Notification::Appended, record);
}

void List::AppendCreated(const std::shared_ptr<Base>& record) {
  AppendCreated(std::vector<std::shared_ptr<Base>>{record});
}

void List::AppendCreated(const std::vector<std::shared_ptr<Base>>& records, quint64 createdAfter) {
  if (!m_bLoaded || records.empty()) return;
  ListedRecords listed;
  // The records of the list are looked through only when it may hold some.
  if (createdAfter == 0 || m_iChanged > createdAfter) listed.AddAll(m_aroRecords);
  std::shared_ptr<Base> last;
  for (const auto& record : records) {
    if (!record || listed.Holds(*record)) continue;
    listed.Add(*record);
    m_aroRecords.push_back(record);
    last = record;
  }
  if (!last) return;
  m_iChanged = Moment();
  NotifyObservers(Notification::Appended, last);
}

int List::Count() {
  LoadIfRequired();
  return static_cast<int>(m_aroRecords.size());
}

std::shared_ptr<Base> List::Record(int id) {
  for (const auto& record : m_aroRecords) {
    if (record->ID() == id) return record;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Base>> List::Records() {
  LoadIfRequired();
  return m_aroRecords;
}

std::vector<std::shared_ptr<Base>> List::RecordsAfter(int count) {
  LoadIfRequired();
  const auto first = m_aroRecords.begin() + std::clamp<qsizetype>(count, 0, qsizetype(m_aroRecords.size()));
  return std::vector<std::shared_ptr<Base>>(first, m_aroRecords.end());
}

int List::FindRecordIndex(const Base* record) const {
  for (size_t i = 0; i < m_aroRecords.size(); ++i) {
    if (m_aroRecords[i]->Operator_Compare(record) == 0) return static_cast<int>(i);
  }
  return -1;
}

void List::Remove(const std::shared_ptr<Base>& record) {
  const int position = FindRecordIndex(record.get());
  if (position < 0) return;
  m_aroRecords.erase(m_aroRecords.begin() + position);
  m_iReadMark = m_iChanged = Moment();
  NotifyObservers(Notification::Removed, record);
}

void List::Update(const std::shared_ptr<Base>& record) {
  LoadIfRequired();
  NotifyObservers(Notification::Updated, record);
}

void List::ReloadList() {
  m_bLoaded = false;
  m_aroRecords.clear();
  m_iReadMark = m_iChanged = Moment();
  NotifyObservers(Notification::Reloaded, nullptr);
}

void List::RegisterObserver(IListObserver* observer) {
  if (observer) m_arwrObserver.emplace_back(observer->m_pLife);
}

void List::UnregisterObserver(IListObserver* observer) {
  for (auto it = m_arwrObserver.begin(); it != m_arwrObserver.end(); ++it) {
    const auto alive = it->lock();
    if (alive && *alive == observer) {
      m_arwrObserver.erase(it);
      return;
    }
  }
}

void List::NotifyObservers(Notification code, const std::shared_ptr<Base>& record) {
  // By position, reading the length each time: an observer registered during
  // the walk is called in the same pass.
  for (size_t i = 0; i < m_arwrObserver.size(); ++i) {
    const auto alive = m_arwrObserver[i].lock();
    if (alive) (*alive)->RecordListUpdate(*this, code, record);
  }
}

}  // namespace ZNT_ActiveRecord
