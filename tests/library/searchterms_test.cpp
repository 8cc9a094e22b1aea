#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "library/mSqliteSearch.h"

namespace {

struct TermCase {
  const char* text;
  QStringList tokens;
};

// What the search field turns typed text into.
TEST(SearchTerms, TokenizeAndParseTerms) {
  const TermCase cases[] = {
      {"heart failure", {"heart", "failure"}},
      {"  heart, failure!!", {"heart", "failure"}},
      {"cardio*", {"cardio*"}},
      {"*cardio", {"cardio"}},
      {"foo-bar", {"foo", "-bar"}},
      {"--x", {"-", "-x"}},
      {"x*y", {"x*", "y"}},
      {"-*", {"-*"}},
      {"\"heart failure\" mice", {"\"heart failure\"", "mice"}},
      {"\"heart failure", {"heart", "failure"}},
      {"don't", {"don", "t"}},
      {"\"alzheimer's disease\"", {"\"alzheimer's disease\""}},
      {"Müller Zürich", {"Müller", "Zürich"}},
      {"\"\"", {"\"\""}},
      {"a\"b\"c", {"a", "\"b\"", "c"}},
      {"R&D + AI", {"R", "D", "AI"}},
      {"x **", {"x"}},
      {"", {}},
      {"   ", {}},
      {"smith, j.", {"smith", "j"}},
      // Code points beyond the basic plane and DEL.
      {"a\x7f" "b 𝔸x", {"a", "b", "𝔸x"}},
      {"50% a_b", {"50", "a", "b"}},
  };
  for (const TermCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mSqliteSearch::Tokenize(text), c.tokens);
    EXPECT_EQ(mSqliteSearch::ParseTerms(text), c.tokens.join(QLatin1Char(' ')));
  }
}

TEST(SearchTerms, TermCharactersAreDigitsAsciiLettersAndAllAbove127) {
  for (char32_t c : {U'0', U'9', U'A', U'Z', U'a', U'z', char32_t(128), U'é', U'€', U'𝔸'}) {
    EXPECT_TRUE(mSqliteSearch::IsTerm(c)) << int(c);
  }
  for (char32_t c : {U'/', U':', U'@', U'[', U'`', U'{', char32_t(127), U'-', U'*', U'"', U' ', U'\''}) {
    EXPECT_FALSE(mSqliteSearch::IsTerm(c)) << int(c);
  }
}

struct QueryCase {
  const char* text;
  const char* enhanced;
  const char* standard;
};

// The full-text query in both syntaxes SQLite may be built with.
TEST(SearchTerms, FullTextQueryKeepsExclusionsAndSearchesOperatorWordsAsWords) {
  const QueryCase cases[] = {
      {"heart failure", "heart failure", "heart failure"},
      {"heart -failure", "heart NOT failure", "heart -failure"},
      {"-failure heart -mice*", "heart NOT (failure OR mice*)", "heart -failure -mice*"},
      {"cats AND dogs OR NOT", "cats and dogs or not", "cats and dogs or not"},
      {"NEAR NEAR* heart -OR", "near near* heart NOT or", "near near* heart -or"},
      {"a -b -AND \"c d\"", "a \"c d\" NOT (b OR and)", "a \"c d\" -b -and"},
      {"a b a -c -c \"d\" \"d\"", "a b \"d\" NOT c", "a b \"d\" -c"},
      {"and Or", "and Or", "and Or"},
      {"\"heart AND failure\" -x", "\"heart AND failure\" NOT x", "\"heart AND failure\" -x"},
      // Nothing that must occur: nothing can match.
      {"-failure", "", ""},
      {"-failure -x", "", ""},
      // A lone "-" excludes nothing; a phrase without a word searches nothing.
      {"--x heart -*", "heart NOT x", "heart -x"},
      {"heart \"\" \"!!\"", "heart", "heart"},
      {"\"\"", "", ""},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const QStringList tokens = mSqliteSearch::Tokenize(QString::fromUtf8(c.text));
    EXPECT_EQ(mSqliteSearch::FullTextQuery(tokens, true), QString::fromUtf8(c.enhanced));
    EXPECT_EQ(mSqliteSearch::FullTextQuery(tokens, false), QString::fromUtf8(c.standard));
  }
}

// A query of more words than a search asks for keeps its longest words, in
// their order, and nothing else; up to that many, it keeps everything.
TEST(SearchTerms, LongFullTextQueryAsksForItsLongestWordsOnly) {
  QStringList sixteen;
  for (int i = 0; i < 14; ++i) sixteen << QString("w%1").arg(i);
  sixteen << "\"a phrase\"" << "-gone" << "pre*";
  const QStringList tokens = mSqliteSearch::Tokenize(sixteen.join(' '));
  EXPECT_EQ(mSqliteSearch::FullTextQuery(tokens, true), QString("w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 "
                                                                "\"a phrase\" pre* NOT gone"));

  const QString pasted =
      "The results of the non-linear model, as in \"the earlier study\", show that the measured "
      "mitochondrial activity of the cells is in line with the predictions of the model for all the "
      "samples, with a small deviation at low temperatures, as expected from calibration* data.";
  const QString query = mSqliteSearch::FullTextQuery(mSqliteSearch::Tokenize(pasted), true);
  // The sixteen longest of its 32 words and phrases, the earlier of the
  // four-letter ones; no phrase, prefix or exclusion.
  EXPECT_EQ(query, "results model show that measured mitochondrial activity cells line with predictions "
                   "samples small deviation temperatures expected");

  QStringList manyPhrases;
  for (int i = 0; i < 20; ++i) manyPhrases << QString("\"p%1 q\"").arg(i);
  EXPECT_EQ(mSqliteSearch::FullTextQuery(mSqliteSearch::Tokenize(manyPhrases.join(' ')), true),
            manyPhrases.mid(0, mSqliteSearch::kMaxFullTextWords).join(' '));
}

// What a search uses of a long pasted text, and of NUL characters typed
// inside a phrase (which SQL text cannot carry).
TEST(SearchTerms, SearchTokensDropNulsAndKeepTheFirstTerms) {
  EXPECT_EQ(mSqliteSearch::SearchTokens(QString::fromUtf16(u"\"he\u0000art fail\" mi\u0000ce", 20)),
            QStringList({"\"heart fail\"", "mice"}));
  QStringList words;
  for (int i = 0; i < 1600; ++i) words << QString("w%1").arg(i);
  const QStringList used = mSqliteSearch::SearchTokens(words.join(", "));
  ASSERT_EQ(used.size(), mSqliteSearch::kMaxSearchTerms);
  EXPECT_EQ(used, words.mid(0, mSqliteSearch::kMaxSearchTerms));
}

}  // namespace
