/*
 * Works out the context and the 1-based page number once, when the hit is made. An empty selection
 * leaves the context empty, and a negative page index leaves the page number at 0.
 */
#include "pdf/clsPopplerPDFSearchResult.h"

clsPopplerPDFSearchResult::clsPopplerPDFSearchResult(const PDFPageText& pageText,
                                                     const PDFSelection& selection)
    : m_oSelection(selection) {
  if (!selection.IsEmpty()) {
    m_sContext = pageText.Context(selection.iStart, selection.iLength);
  }
  if (selection.iPageIndex >= 0) m_iPageNo = selection.iPageIndex + 1;
}

QString clsPopplerPDFSearchResult::Context() const { return m_sContext; }

int clsPopplerPDFSearchResult::PageNumber() const { return m_iPageNo; }
