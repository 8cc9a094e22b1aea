#pragma once

#include "database/ZNT_ActiveRecordList.h"

// The library's journals (no search journals), in the database's order.
class clsJournalList : public ZNT_ActiveRecord::List {
 protected:
  void LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) override;
};
