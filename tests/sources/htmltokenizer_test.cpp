/*
 * Tests clsHtmlTokenizer, which cuts an HTML string into typed tokens one NextToken call at a
 * time. It also reads each start tag's attributes into dictAttr and offers DecodeEntities for
 * text. Tokens renders each token as "type|source|tag", so a whole run compares as one string
 * list. The cases use type 0 for a start tag, 1 end tag, 2 text, 3 processing instruction, 4
 * declaration and 5 comment. After script or style, "<" stays text until an end tag with the same
 * name.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "sources/clsHtmlTokenizer.h"

namespace {

// Each token as "type|source|tag".
QStringList Tokens(const QString& html) {
  QStringList tokens;
  clsHtmlTokenizer tokenizer(html);
  // The loop ends at the first empty optional, which marks the input as used up.
  while (std::optional<clsHtmlToken> token = tokenizer.NextToken()) {
    tokens << QString::number(token->iType) + u'|' + token->sSource + u'|' + token->sTag;
  }
  return tokens;
}

// The attributes of the first token as "name=value" sorted by name and joined
// by ";", or "none".
QString Attributes(const QString& html) {
  clsHtmlTokenizer tokenizer(html);
  const std::optional<clsHtmlToken> token = tokenizer.NextToken();
  // "none" stands for no token or no attribute map. A map that is present but empty renders as "",
  // as "<br >" does.
  if (!token || !token->dictAttr) return QStringLiteral("none");
  QStringList pairs;
  for (auto it = token->dictAttr->cbegin(); it != token->dictAttr->cend(); ++it) {
    pairs << it.key() + u'=' + it.value();
  }
  return pairs.join(u';');
}

struct TokenCase {
  const char* name;
  const char* html;
  QStringList tokens;
};

TEST(HtmlTokenizer, CutsMarkupIntoTokens) {
  // A "<" followed by a space, a digit or the end of input stays text. A tag cut short by the next
  // "<" or by the end becomes a text token, yet still names its tag.
  const TokenCase cases[] = {
      {"empty input", "", {}},
      {"lone less-than signs are text", "a < b", {"2|a |", "2|< b|"}},
      {"less-than before a digit", "x<3", {"2|x|", "2|<3|"}},
      {"less-than at the end", "a<", {"2|a|", "2|<|"}},
      {"tags keep their letter case; text carries the last tag",
       "<DIV Class='x'>t</DIV>u",
       {"0|<DIV Class='x'>|DIV", "2|t|DIV", "1|</DIV>|DIV", "2|u|DIV"}},
      {"end tags with an empty name", "<p><!-- c --></>text</ a>",
       {"0|<p>|p", "5|<!-- c -->|p", "1|</>|", "2|text|", "1|</ a>|"}},
      {"comments closed by their own dashes", "<!-->x<!--->y<!-- a > b -->",
       {"5|<!-->|", "2|x|", "5|<!--->|", "2|y|", "5|<!-- a > b -->|"}},
      {"unclosed comment runs to the end", "<!-- open <b>", {"5|<!-- open <b>|"}},
      {"declarations end at the first >", "<!DOCTYPE html><![CDATA[x>y]]>",
       {"4|<!DOCTYPE html>|", "4|<![CDATA[x>|", "2|y]]>|"}},
      {"processing instruction", "<?xml version='1.0'?>", {"3|<?xml version='1.0'?>|"}},
      {"start tag cut by the next <", "<a href='x'<b>", {"2|<a href='x'|a", "0|<b>|b"}},
      {"start tag cut by the end", "<a href='x", {"2|<a href='x|a"}},
      {"end tag cut by the next <", "</a <b>", {"2|</a |a", "0|<b>|b"}},
      {"raw text keeps its <", "<script>if (a<b) x();</script>",
       {"0|<script>|script", "2|if (a<b) x();|script", "1|</script>|script"}},
      {"raw text name in any case", "<SCRIPT>a</script>",
       {"0|<SCRIPT>|SCRIPT", "2|a|SCRIPT", "1|</script>|script"}},
      {"a longer end tag name leaves raw text on", "<script>x</scripts>a<b</script>",
       {"0|<script>|script", "2|x|script", "1|</scripts>|scripts", "2|a<b|scripts",
        "1|</script>|script"}},
      {"markup at a token start inside raw text", "<script><!-- x --><b></script>",
       {"0|<script>|script", "5|<!-- x -->|script", "0|<b>|b", "1|</script>|script"}},
      {"unclosed raw text runs to the end", "<style>p<q", {"0|<style>|style", "2|p<q|style"}},
      {"multi-byte characters stay whole", "<p title='caf\xc3\xa9'>na\xc3\xafve</p>",
       {"0|<p title='caf\xc3\xa9'>|p", "2|na\xc3\xafve|p", "1|</p>|p"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokens(QString::fromUtf8(c.html)), c.tokens);
  }
}

// Once the input is used up, every further call returns an empty optional.
TEST(HtmlTokenizer, GivesNothingOnceUsedUp) {
  clsHtmlTokenizer tokenizer(QStringLiteral("<b>"));
  EXPECT_TRUE(tokenizer.NextToken().has_value());
  EXPECT_FALSE(tokenizer.NextToken().has_value());
  EXPECT_FALSE(tokenizer.NextToken().has_value());
}

// Values are entity-decoded with blanks folded. A later attribute whose name differs only in
// letter case replaces the earlier one under its own spelling, so "HREF=c" is left and no "href".
TEST(HtmlTokenizer, ReadsAttributes) {
  const struct {
    const char* html;
    const char* attributes;
  } cases[] = {
      {"<br>", "none"},
      {"<br >", ""},
      {"<br/>", "/="},
      {"<input hidden value=5 name = 'a b'>", "hidden=;name=a b;value=5"},
      {"<a title='1>0' href='x'>", "title=1"},
      {"<a\nhref='x'>", "\nhref=x"},
      {"<a =x b=\"unclosed>", "=x;b=unclosed"},
      {"<a href=\"a&amp;b\" title='caf\xc3\xa9  &lt;1&gt;' HREF='c'>",
       "HREF=c;title=caf\xc3\xa9 <1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(Attributes(QString::fromUtf8(c.html)), QString::fromUtf8(c.attributes));
  }
}

// Pages from the web can be large and hostile. Each token costs in proportion
// to its own length, so these pages take a moment; a tokenizer that copies or
// rescans the rest of the page per token would run far past the test's
// time-out. (Speed itself is measured by bench_html_tokenizer.)
TEST(HtmlTokenizer, LargePagesOfManySmallTokens) {
  // Each "<!x>" is four bytes, so 4,194,304 declarations make one token each.
  const int declarations = 1 << 22;  // a 16 MB page
  clsHtmlTokenizer page(QByteArray("<!x>").repeated(declarations));
  int count = 0;
  while (std::optional<clsHtmlToken> token = page.NextToken()) {
    // Stopping at the first unexpected token leaves count showing how far reading went correctly.
    if (token->iType != clsHtmlToken::kDeclaration || token->sSource != QLatin1String("<!x>")) break;
    ++count;
  }
  EXPECT_EQ(count, declarations);

  QByteArray tag = "<a";
  const int attributes = 200000;
  for (int i = 0; i < attributes; ++i) tag += " a" + QByteArray::number(i) + "=v";
  // " A7=last" differs from " a7=v" only in letter case, so it replaces that entry: the map stays
  // at 200,000 names and a7 now reads "last".
  clsHtmlTokenizer wide(tag + " A7=last>");
  const std::optional<clsHtmlToken> token = wide.NextToken();
  ASSERT_TRUE(token && token->dictAttr);
  EXPECT_EQ(token->dictAttr->size(), attributes);
  EXPECT_EQ(token->LookupAttribute(QStringLiteral("a7")), QStringLiteral("last"));
}

TEST(HtmlTokenizer, LooksAttributesUp) {
  // LookupAttribute ignores letter case, but "\nhref" is a different name from "href" and is not
  // found. The end tag has no attributes, so its lookup gives an empty string as well.
  clsHtmlTokenizer tokenizer(QStringLiteral("<a HREF='x'><a\nhref='y'></a>"));
  EXPECT_EQ(tokenizer.NextToken()->LookupAttribute(QStringLiteral("href")), QStringLiteral("x"));
  EXPECT_EQ(tokenizer.NextToken()->LookupAttribute(QStringLiteral("href")), QString());
  EXPECT_EQ(tokenizer.NextToken()->LookupAttribute(QStringLiteral("href")), QString());
}

// Known references are decoded in any letter case, and unknown ones such as "&nbsp;" are removed.
// A "&" with no ";" within reach stays text. In "R&D &amp; more" the ";" lies seven bytes after
// the first "&", so "&D &amp;" is taken as one unknown reference and removed. A run of blanks
// shrinks to one space, while a single tab and non-breaking space bytes stay.
TEST(HtmlTokenizer, DecodesEntitiesAndFoldsSpaces) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"A &amp; B", "A & B"},
      {"&LT;&#34;&quot;&#39;&apos;&#38;&#60;&#62;&gt;", "<\"\"''&<>>"},
      {"&nbsp;x&#8211;", "x"},
      {"AT&T rocks", "AT&T rocks"},
      {"R&D &amp; more", "R more"},
      {"&123456789;x", "x"},                // ";" ten bytes on is within reach
      {"&1234567890;x", "&1234567890;x"},   // eleven bytes on is not
      {"&amp", "&amp"},
      {"a\r\n  b", "a b"},
      {"   lead\ttab \n", " lead\ttab "},
      {"caf\xc3\xa9 &amp;\xc2\xa0th\xc3\xa9", "caf\xc3\xa9 &\xc2\xa0th\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(clsHtmlTokenizer::DecodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
}

}  // namespace
