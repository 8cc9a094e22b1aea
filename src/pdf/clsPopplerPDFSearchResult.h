#pragma once

#include "pdf/PDFPageText.h"
#include "pdf/clsPDFSearchResult.h"

// A hit in a document opened through Poppler: the selection of the found text
// and, worked out once, its page number and context. A hit never changes.
class clsPopplerPDFSearchResult : public clsPDFSearchResult {
 public:
  // pageText is the text of the selection's page (empty for no page).
  clsPopplerPDFSearchResult(const PDFPageText& pageText, const PDFSelection& selection);

  // The selection's first line widened by up to 7 characters on either side,
  // line endings turned into blanks; empty when the selection has no text.
  QString Context() const override;
  // The selection's page counted from 1; 0 when it lies on no page.
  int PageNumber() const override;
  // The found text alone, without the widening of the context.
  const PDFSelection& Selection() const { return m_oSelection; }

 private:
  int m_iPageNo = 0;
  PDFSelection m_oSelection;
  QString m_sContext;
};
