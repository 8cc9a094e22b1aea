#pragma once

#include <QString>
#include <QStringList>

// Turns what the user types into the library's search field into search
// terms: words, a trailing "*" (prefix), a leading "-" (exclusion) and
// double-quoted phrases. Every other character is dropped.
namespace mSqliteSearch {

// Digits, ASCII letters and every code point above 127.
bool IsTerm(char32_t codePoint);

// The words and phrases of the text, in order. A word is a term character or
// "-" followed by term characters and an optional "*"; a phrase runs from a
// double quote to the next one, both included, as typed. A quote that is
// never closed is passed over.
QStringList Tokenize(const QString& text);

// The tokens joined by single blanks; empty when there is none.
QString ParseTerms(const QString& text);

// The most terms one search uses. A long pasted text searches by its first
// terms, so that every search answers at once.
constexpr qsizetype kMaxSearchTerms = 64;

// The tokens a search uses: those of the text with its NUL characters
// dropped (they cannot reach SQL), at most the first kMaxSearchTerms.
QStringList SearchTokens(const QString& text);

// Whether the linked SQLite reads full-text queries in the enhanced syntax
// (bare AND, OR, NOT are operators and a leading "-" excludes nothing).
bool EnhancedQuerySyntax();

// The most words a full-text query asks for. The full-text tables read the
// whole list of pages of every word asked for, and the commonest words stand
// on nearly every page, so a query of a long text (a page pasted into the
// search field) asks only for its longest words: in any language the longest
// are the rarest, which narrow the search the most and cost the least.
constexpr qsizetype kMaxFullTextWords = 16;

// The tokens as a query for the full-text tables in the given syntax: the
// words and phrases that must occur, then the excluded words. In the enhanced
// syntax these are grouped, "a NOT (b OR c)", which the full-text module
// reads as a balanced tree and so takes any number of them; the standard
// syntax has no grouping and writes "a -b -c". A word or phrase given twice
// is asked for once. Operator words typed bare are searched as words, and
// phrases without a term character are left out.
// Empty when no word or phrase must occur, as then nothing can match: the
// full-text tables cannot list documents by exclusions alone.
// With more than kMaxFullTextWords words and phrases that must occur, the
// query asks for the kMaxFullTextWords longest words among them (the earlier
// of two as long), in the text's order, and for nothing else: no phrase,
// prefix or exclusion. It then finds every document the whole text would
// find, and perhaps a few more.
QString FullTextQuery(const QStringList& tokens, bool enhancedSyntax = EnhancedQuerySyntax());

}  // namespace mSqliteSearch
