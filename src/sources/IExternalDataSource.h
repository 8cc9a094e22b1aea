#pragma once

#include <QString>

#include <memory>

#include "sources/clsSearchResult.h"

// An online source of bibliographic records, used by the windows without
// knowing which service stands behind it.
class IExternalDataSource {
 public:
  virtual ~IExternalDataSource() = default;

  // The service's fixed name: "PubMed" or "Google Scholar".
  virtual QString DataSourceName() const = 0;

  // Moves the paging position one page on and runs RunQuery; false without a
  // request once the paging position has reached the reported total.
  virtual bool LoadMoreResults() = 0;

  // The held search term, empty at first.
  virtual QString Query() const = 0;

  // A term that differs from the held one (ignoring letter case) starts a new
  // search: the next RunQuery asks for the first page and the total is 0.
  virtual void setQuery(const QString& term) = 0;

  // The records of the last page read. This is the held list itself: it is
  // emptied in place when the next request starts.
  virtual std::shared_ptr<clsSearchResultList> Results() const = 0;

  // The total number of hits the service reported for the current search.
  virtual int ResultsCount() const = 0;

  // Requests the page at the current paging position and reads it into
  // Results. True when the page arrived and was read.
  virtual bool RunQuery() = 0;
};
