#pragma once

#include <QString>

// One hit of an in-document search, as a result list shows it. The base class
// has no data: each of its operations raises ZNT_NotImplementedException.
class clsPDFSearchResult {
 public:
  virtual ~clsPDFSearchResult();

  // The text around the hit.
  virtual QString Context() const;
  // The number of the hit's page, counted from 1.
  virtual int PageNumber() const;
};
