#pragma once

#include "database/ZNT_ActiveRecordList.h"

// The library's authors (no search authors), by last name.
class clsAuthorList : public ZNT_ActiveRecord::List {
 protected:
  void LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) override;
};
