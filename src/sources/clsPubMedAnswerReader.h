#pragma once

#include <QByteArray>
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
// the stop flag are looked at with every token. The answer is decoded as it
// is read, a piece at a time up to the root element's end (what follows it is
// decoded at once), so that a stop is heard as soon before the first token as
// after it; wherever a piece ends, the answer reads as it would in one piece.
// Elements are known by their local names, and namespaces are not processed:
// their declarations are not looked at, so that however many are in scope, a
// name costs no more to read (a reader that resolves prefixes looks each name
// up among all declarations in scope).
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
  // The answer is decoded for reading this many bytes at a time (a few
  // milliseconds' work), or a few bytes more where a character or byte order
  // marks would be cut.
  static constexpr qsizetype kPieceSize = 64 * 1024;

  // The answer must be whole; it is read as UTF-8 whatever it declares, a
  // byte that is no UTF-8 standing for U+FFFD. stop may be null. The reader
  // keeps a shared copy of the answer. pieceSize, at least kPieceSize, is the
  // length of the pieces decoded at a time; whatever it is, the answer reads
  // the same.
  clsPubMedAnswerReader(const QByteArray& answer, const std::atomic<bool>* stop,
                        qsizetype pieceSize = kPieceSize);

  // Reads the answer to its end into results. False, with results empty and
  // the cause, when the answer is no well-formed XML, goes beyond a bound of
  // clsPubMed, or the stop flag turned true.
  bool Read(clsSearchResultList& results, QString& cause);

  // How many bytes of the answer were decoded for reading: all of them once
  // it was read to its end, fewer when the reading ended before.
  qsizetype BytesRead() const { return m_iGiven; }

 private:
  // Reads the next token; false once the reading is over: at the end of the
  // answer, at an error, or once the answer is refused.
  bool Next();
  // Decodes the next piece of the answer for m_reader; false once all of it
  // was given.
  bool GiveMore();
  // Decodes all of the answer not yet given for m_reader, at the root
  // element's end.
  void GiveRest();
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

  QByteArray m_sAnswer;
  QXmlStreamReader m_reader;
  const std::atomic<bool>* m_pStop;
  const qsizetype m_iFirstPieceSize;
  // The bytes of the answer given to m_reader so far, and the length that
  // the last piece was meant to have.
  qsizetype m_iGiven = 0;
  qsizetype m_iPieceSize = 0;
  // Whether m_reader gave a token since the last piece (true before the
  // first).
  bool m_bTokenRead = true;
  // Elements begun and not ended.
  int m_iDepth = 0;
  int m_iArticles = 0;
  // Why the answer was refused; empty unless it was.
  QString m_sRefusal;
};
