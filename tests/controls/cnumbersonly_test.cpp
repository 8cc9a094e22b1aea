/*
 * Tests the CNumbersOnly line edit's key filter. Digits and minus signs pass anywhere, and the
 * first dot or comma passes. A second separator of either kind, and any other character, is
 * refused. Control keys go through. Each typing case sets the starting text, puts the cursor after
 * it, types the keys and compares the result. The other tests cover a separator typed over a
 * selection, editing keys, and the KeyDown hook. That hook sees each key first and refuses it by
 * returning true.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "controls/CNumbersOnly.h"

namespace {

struct TypingCase {
  const char* name;
  const char* start;
  const char* keys;
  const char* result;
};
// Makes gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class NumbersOnlyTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumbersOnlyTyping, FiltersTypedKeys) {
  const auto& c = GetParam();
  CNumbersOnly field;
  field.setText(c.start);
  // Puts the cursor after the starting text without selecting it, so the typed keys append to it.
  field.end(false);
  QTest::keyClicks(&field, c.keys);
  EXPECT_EQ(field.text(), QString(c.result));
}

// The lambda names each instance after its case. The programTextNotExamined case shows that
// setText puts letters in without the filter looking at them.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumbersOnlyTyping,
    ::testing::Values(TypingCase{"digits", "", "1999", "1999"},
                      TypingCase{"letterRefused", "", "19a9", "199"},
                      TypingCase{"firstDot", "", "3.5", "3.5"},
                      TypingCase{"firstComma", "", "3,5", "3,5"},
                      TypingCase{"secondDot", "3.5", ".", "3.5"},
                      TypingCase{"commaAfterDot", "3.5", ",", "3.5"},
                      TypingCase{"dotAfterComma", "3,5", ".", "3,5"},
                      TypingCase{"minusAnywhere", "", "-1-2", "-1-2"},
                      TypingCase{"othersRefused", "", " +eZ", ""},
                      TypingCase{"programTextNotExamined", "abc", "", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator is refused here even though typing it would replace the whole selection, and with
// it the existing ".".
TEST(NumbersOnly, SeparatorRefusedEvenOverASelection) {
  CNumbersOnly field;
  field.setText("1.5");
  field.selectAll();
  QTest::keyClick(&field, '.');
  EXPECT_EQ(field.text(), "1.5");
}

TEST(NumbersOnly, ControlKeysPass) {
  CNumbersOnly field;
  field.setText("123");
  field.end(false);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), "12");
  QTest::keyClick(&field, Qt::Key_Left);
  QTest::keyClick(&field, Qt::Key_Delete);
  EXPECT_EQ(field.text(), "1");
  // Checks tab, carriage return, delete and a key with no text directly through RefusesKey, since
  // typing them would not show in the text.
  for (const QString& key : {QString(QChar(9)), QString(QChar(13)), QString(QChar(127)), QString()}) {
    EXPECT_FALSE(field.RefusesKey(key));
  }
}

// "7" reaches the hook and is refused there by its true result. "x" passes the hook with false and
// is then refused by the filter, which leaves "1".
TEST(NumbersOnly, OwnerSeesEveryKeyFirst) {
  CNumbersOnly field;
  QStringList seen;
  field.KeyDown = [&](const QString& key) {
    seen << key;
    return key == "7";
  };
  QTest::keyClicks(&field, "17x");
  EXPECT_EQ(seen, QStringList({"1", "7", "x"}));
  EXPECT_EQ(field.text(), "1");
}

}  // namespace
