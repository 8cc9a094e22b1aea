#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

#include <atomic>

#include "sources/clsSearchResult.h"

// Reads an efetch answer of PubMed in one pass, in document order: a
// top-level PubmedArticleSet of PubmedArticle elements, each giving one record
// when it has a MedlineCitation. No document is built of the answer, and
// nothing of it is kept but the records' fields, so that what the reading
// takes stays in step with the answer's length; the bounds of clsPubMed and
// the stop flag are looked at with every token.
//
// The fields are those of the answer's document tree. An element's value is
// all the text within it, markup inside it included, so that a title with
// <i> or <sup> arrives whole; text of blanks only counts for nothing, except
// in a CDATA section. An element without child nodes (comments, processing
// instructions and unknown entity references count as child nodes) gives no
// value, and the field it would set keeps what it holds. Where a field comes
// from a child looked up by name, the first child of that name counts; where
// an element repeats among the children walked, the later value wins.
class clsPubMedAnswerReader {
 public:
  // The text must be the whole answer; stop may be null. The reader keeps
  // what it needs of the text.
  clsPubMedAnswerReader(const QString& text, const std::atomic<bool>* stop);

  // Reads the answer to its end into results. False, with results empty and
  // the cause, when the answer is no well-formed XML, goes beyond a bound of
  // clsPubMed, or the stop flag turned true.
  bool Read(clsSearchResultList& results, QString& cause);

 private:
  // Reads the next token; false once the reading is over: at the end of the
  // text, at an error, or once the answer is refused.
  bool Next();
  // Ends the reading with the cause.
  void Refuse(const QString& cause);
  // Calls fn with the name of each child element of the element just begun,
  // in order, up to that element's end. fn may read the child; what it leaves
  // of it is passed over.
  template <typename Fn>
  void ForEachChild(Fn fn);
  // Reads the rest of the element just begun. False when it has no child
  // node; otherwise value becomes its text.
  bool ReadValue(QString& value);
  // ReadValue of the first child named wanted of the element just begun.
  bool ReadChildValue(QLatin1String wanted, QString& value);

  void ReadArticleSet(clsSearchResultList& results);
  clsSearchResultPtr ReadArticle();
  clsSearchResultPtr ReadCitation();
  void ReadArticleFields(clsSearchResult& result);
  void ReadJournal(clsSearchResult& result);
  void ReadJournalIssue(clsSearchResult& result);
  void ReadAbstract(clsSearchResult& result);
  QStringList ReadAuthorList();

  QXmlStreamReader m_reader;
  const std::atomic<bool>* m_pStop;
  // Elements begun and not ended.
  int m_iDepth = 0;
  int m_iArticles = 0;
  // Why the answer was refused; empty unless it was.
  QString m_sRefusal;
};
