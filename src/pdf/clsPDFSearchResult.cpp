/*
 * These base-class bodies throw ZNT_NotImplementedException naming the operation, so a subclass
 * must override whatever it supports.
 */
#include "pdf/clsPDFSearchResult.h"

#include "foundation/Exceptions.h"

clsPDFSearchResult::~clsPDFSearchResult() = default;

QString clsPDFSearchResult::Context() const {
  throw ZNT_NotImplementedException(QStringLiteral("clsPDFSearchResult.Context"));
}

int clsPDFSearchResult::PageNumber() const {
  throw ZNT_NotImplementedException(QStringLiteral("clsPDFSearchResult.PageNumber"));
}
