#pragma once

#include <QString>

// One occurrence found by an in-document search.
class clsPDFSearchResult {
 public:
  virtual ~clsPDFSearchResult() = default;
  // The text around the hit, for a result list.
  virtual QString Context() const;
  // The hit's page, counted from 1.
  virtual int PageNumber() const;
};
