/*
 * Loads the library's journals, those stored with bSearch=0, into the list's records, appending to
 * any already there.
 */
#include "library/clsJournalList.h"

#include "database/Journal.h"

void clsJournalList::LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) {
  for (auto& journal : DataFile::Journal::List(QStringLiteral("bSearch=0"), QString())) {
    records.push_back(std::move(journal));
  }
}
