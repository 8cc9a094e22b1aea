/*
 * Tests for how TransportManager writes and reads transportable values as XML. Most tests save a
 * value with Save, parse the text back with ParseXML, rebuild it with DecodeTransportableItem, and
 * compare the result. One test reads the written text with QDomDocument to check element names and
 * texts. Other tests feed hand-written XML to show which damaged inputs are tolerated and which
 * raise UnsupportedFormatException, and which values cannot be written (NilObjectException). They
 * also show how characters XML 1.0 cannot hold are replaced, where the nesting limit kMaxDepth
 * lies, and how arrays and dictionaries handle bounds and absent values.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include <cmath>
#include <functional>
#include <limits>

#include "foundation/Exceptions.h"
#include "foundation/TransportManager.h"
#include "foundation/TransportableArray.h"
#include "foundation/TransportableDictionary.h"
#include "foundation/TransportableScalar.h"

namespace {

// Reading takes two steps. ParseXML turns the bytes into a tree and raises on text that is not
// XML; DecodeTransportableItem then builds the value from that tree.
TransportableItemPtr Decode(const QByteArray& xml) {
  return TransportManager::DecodeTransportableItem(TransportManager::ParseXML(xml));
}

// Save returns a QString. Converting it to UTF-8 sends the text through the same byte parser that
// Decode uses for hand-written cases.
TransportableItemPtr RoundTrip(const TransportableItem& item) {
  return Decode(TransportManager::Save(item).toUtf8());
}

// The value as its kind; raises (failing the test) when it is absent or of another kind.
template <typename T>
std::shared_ptr<T> As(const TransportableItemPtr& item) {
  // The kind is checked before the cast. A wrong kind therefore raises, and GoogleTest records the
  // test as failed, instead of the test dereferencing a null pointer.
  if (!item) throw std::runtime_error("absent value");
  if (item->Type() != T::kTypeCode) throw std::runtime_error("value of another kind");
  return std::dynamic_pointer_cast<T>(item);
}

template <typename T>
std::shared_ptr<T> Make(typename T::ValueType value) {
  return std::make_shared<T>(std::move(value));
}

TEST(TransportRoundTrip, TextsComeBackExactlyAsValuesAndKeys) {
  // The texts include markup characters, a CDATA terminator, whitespace-only texts, CR and CRLF
  // line ends, and non-ASCII letters. XML readers normalize line ends and may drop whitespace-only
  // text, so each text must come back unchanged both as a value and as a key.
  const QString texts[] = {
      "",         "plain",        "a < b && c > d", "line one\nline two\r\nline three\r",
      "   ",      "\t\n",         " padded ",       "]]> and <![CDATA[",
      "\"q\" 'a'", "Zürich – 日本", "&amp; stays literal",
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(As<TransportableString>(RoundTrip(TransportableString(text)))->Value, text);

    // The same text is used again as the only key of a dictionary, so keys are checked as well as
    // values.
    TransportableDictionary dict;
    dict.setValue(text, Make<TransportableInteger>(7));
    const auto back = As<TransportableDictionary>(RoundTrip(dict));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->Key(0), text);
  }
}

TEST(TransportRoundTrip, NumbersBooleansColoursAndFiles) {
  // The int32 extremes check that the decimal text keeps every digit and the sign.
  for (int32_t n : {0, 1, -1, -42, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(As<TransportableInteger>(RoundTrip(TransportableInteger(n)))->Value, n);
  }
  const double inf = std::numeric_limits<double>::infinity();
  // Values are compared exactly, so any lossy decimal formatting fails. The list includes 1/3,
  // which needs full precision, -4.9e-324, the smallest subnormal, 1e308 near the top of the
  // range, and both infinities.
  for (double d : {0.0, 0.1, -2.5, 1.0 / 3.0, 1e308, -4.9e-324, 123456789.125, inf, -inf}) {
    EXPECT_EQ(As<TransportableDouble>(RoundTrip(TransportableDouble(d)))->Value, d);
  }
  // NaN never compares equal to itself, so it is checked with isnan instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(
      As<TransportableDouble>(RoundTrip(TransportableDouble(std::nan(""))))->Value));
  for (bool b : {true, false}) {
    EXPECT_EQ(As<TransportableBoolean>(RoundTrip(TransportableBoolean(b)))->Value, b);
  }
  EXPECT_EQ(As<TransportableColor>(RoundTrip(TransportableColor(QColor(255, 128, 0))))->Value,
            QColor(255, 128, 0));
  // Long enough for its reference to span several Base64 lines.
  const QString path = "/home/user/Documents/Sheafwell/a folder with a long name/Ärzteblatt 2009 - Müller.pdf";
  EXPECT_EQ(As<TransportableFolderItem>(RoundTrip(TransportableFolderItem(path)))->Value, path);
}

TEST(TransportRoundTrip, NestedContainersKeepTheirShape) {
  // Builds [ {list: [-3, "x"], flag: true}, [], {} ]. The two empty containers check that empty
  // elements decode as empty containers and not as absent values.
  auto inner = std::make_shared<TransportableArray>();
  inner->Append(Make<TransportableInteger>(-3));
  inner->Append(Make<TransportableString>("x"));
  auto dict = std::make_shared<TransportableDictionary>();
  dict->setValue("list", inner);
  dict->setValue("flag", Make<TransportableBoolean>(true));
  TransportableArray outer;
  outer.Append(dict);
  outer.Append(std::make_shared<TransportableArray>());
  outer.Append(std::make_shared<TransportableDictionary>());

  const auto back = As<TransportableArray>(RoundTrip(outer));
  ASSERT_EQ(back->Count(), 3);
  const auto backDict = As<TransportableDictionary>(back->Item(0));
  EXPECT_EQ(backDict->Count(), 2);
  EXPECT_TRUE(As<TransportableBoolean>(backDict->Value("flag"))->Value);
  const auto backInner = As<TransportableArray>(backDict->Value("list"));
  ASSERT_EQ(backInner->Count(), 2);
  EXPECT_EQ(As<TransportableInteger>(backInner->Item(0))->Value, -3);
  EXPECT_EQ(As<TransportableString>(backInner->Item(1))->Value, "x");
  EXPECT_EQ(As<TransportableArray>(back->Item(1))->Count(), 0);
  EXPECT_EQ(As<TransportableDictionary>(back->Item(2))->Count(), 0);
}

// The written document, read with Qt's own parser: element names and texts.
TEST(TransportFormat, WritesTheElementsAndTexts) {
  TransportableDictionary dict;
  // The slash in this key must be written as ordinary key text. The null value checks that absent
  // values are skipped when writing.
  dict.setValue("winManager/Left", Make<TransportableInteger>(-5));
  dict.setValue("on", Make<TransportableBoolean>(true));
  dict.setValue("off", Make<TransportableBoolean>(false));
  dict.setValue("colour", Make<TransportableColor>(QColor(255, 128, 0)));
  dict.setValue("absent", nullptr);

  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(TransportManager::Save(dict)));
  const QDomElement root = doc.documentElement();
  EXPECT_EQ(root.tagName(), "TransportableItem");
  EXPECT_FALSE(root.hasAttributes());
  ASSERT_EQ(root.childNodes().count(), 1);
  const QDomElement dictionary = root.firstChildElement();
  EXPECT_EQ(dictionary.tagName(), "dictionary");

  // Entries are collected by key, so the check does not depend on the order in which the
  // dictionary writes them.
  QMap<QString, QPair<QString, QString>> items;  // key -> (element, text)
  for (QDomElement item = dictionary.firstChildElement(); !item.isNull();
       item = item.nextSiblingElement()) {
    EXPECT_EQ(item.tagName(), "item");
    // Each item must hold exactly a key element followed by one value element.
    ASSERT_EQ(item.childNodes().count(), 2);
    const QDomElement key = item.firstChildElement();
    const QDomElement value = key.nextSiblingElement();
    EXPECT_EQ(key.tagName(), "key");
    items[key.text()] = {value.tagName(), value.text()};
  }
  EXPECT_EQ(items.size(), 4);  // the absent value is not written
  EXPECT_EQ(items["winManager/Left"], qMakePair(QString("integer"), QString("-5")));
  // Booleans are written as "1" and "0". The decode cases below show that only the text "1" reads
  // back as true.
  EXPECT_EQ(items["on"], qMakePair(QString("boolean"), QString("1")));
  EXPECT_EQ(items["off"], qMakePair(QString("boolean"), QString("0")));
  // A colour is written as its red, green and blue components separated by commas.
  EXPECT_EQ(items["colour"], qMakePair(QString("color"), QString("255,128,0")));

  // An empty dictionary is still written as a dictionary element, just with no children.
  ASSERT_TRUE(doc.setContent(TransportManager::Save(TransportableDictionary())));
  EXPECT_EQ(doc.documentElement().firstChildElement().tagName(), "dictionary");
  EXPECT_FALSE(doc.documentElement().firstChildElement().hasChildNodes());
}

// One hand-written input. The name labels failures through SCOPED_TRACE, and check asserts on the
// decoded value, which may be null.
struct DecodeCase {
  const char* name;
  const char* xml;
  std::function<void(const TransportableItemPtr&)> check;
};

TEST(TransportDecode, ReadsFilesAsWritten) {
  // These cases pin down lenient reading. Any boolean text other than "1" is false. An integer
  // that is not a number reads as 0, and one too large is clamped to the int32 maximum. A fourth
  // colour part is ignored. An empty file element decodes at the root but is left out of an array.
  const DecodeCase cases[] = {
      {"boolean 1", "<TransportableItem><boolean>1</boolean></TransportableItem>",
       [](auto& v) { EXPECT_TRUE(As<TransportableBoolean>(v)->Value); }},
      {"boolean other text", "<TransportableItem><boolean>true</boolean></TransportableItem>",
       [](auto& v) { EXPECT_FALSE(As<TransportableBoolean>(v)->Value); }},
      {"boolean empty", "<TransportableItem><boolean/></TransportableItem>",
       [](auto& v) { EXPECT_FALSE(As<TransportableBoolean>(v)->Value); }},
      {"string empty", "<TransportableItem><string/></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableString>(v)->Value, ""); }},
      {"integer negative", "<TransportableItem><integer>-42</integer></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableInteger>(v)->Value, -42); }},
      {"integer not a number", "<TransportableItem><integer>abc</integer></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableInteger>(v)->Value, 0); }},
      {"integer too large", "<TransportableItem><integer>99999999999</integer></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableInteger>(v)->Value, std::numeric_limits<int32_t>::max()); }},
      {"colour of four parts", "<TransportableItem><color>1,2,3,4</color></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableColor>(v)->Value, QColor(1, 2, 3)); }},
      {"file without text", "<TransportableItem><file/></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableFolderItem>(v)->Value, ""); }},
      {"entries that could not be written back are left out of an array",
       "<TransportableItem><array><integer>1</integer><point>2</point><file/>"
       "<integer>3</integer></array></TransportableItem>",
       [](auto& v) {
         // The array held four entries. The point and the empty file element are dropped, which
         // leaves [1, 3], so Item(1) is 3.
         const auto array = As<TransportableArray>(v);
         ASSERT_EQ(array->Count(), 2);
         EXPECT_EQ(As<TransportableInteger>(array->Item(1))->Value, 3);
       }},
      {"a file without a file is an absent dictionary value",
       "<TransportableItem><dictionary><item><key>k</key><file/></item></dictionary>"
       "</TransportableItem>",
       [](auto& v) {
         const auto dict = As<TransportableDictionary>(v);
         EXPECT_TRUE(dict->HasKey("k"));
         EXPECT_FALSE(dict->Value("k"));
       }},
      {"wrapped value inside an array",
       "<TransportableItem><array><TransportableItem><string>s</string></TransportableItem>"
       "</array></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableString>(As<TransportableArray>(v)->Item(0))->Value, "s"); }},
      {"unknown root value", "<TransportableItem><point>1</point></TransportableItem>",
       [](auto& v) { EXPECT_FALSE(v); }},
      {"later duplicate key wins",
       "<TransportableItem><dictionary>"
       "<item><key>k</key><integer>1</integer></item>"
       "<item><key>k</key><string>later</string></item>"
       "</dictionary></TransportableItem>",
       [](auto& v) {
         const auto dict = As<TransportableDictionary>(v);
         EXPECT_EQ(dict->Count(), 1);
         EXPECT_EQ(As<TransportableString>(dict->Value("k"))->Value, "later");
       }},
      {"item with two values keeps the last",
       "<TransportableItem><dictionary><item><integer>1</integer><key>k</key>"
       "<integer>2</integer></item></dictionary></TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableInteger>(As<TransportableDictionary>(v)->Value("k"))->Value, 2); }},
      {"item whose value does not decode",
       "<TransportableItem><dictionary><item><key>k</key><point/></item></dictionary>"
       "</TransportableItem>",
       [](auto& v) {
         const auto dict = As<TransportableDictionary>(v);
         EXPECT_TRUE(dict->HasKey("k"));
         EXPECT_FALSE(dict->Value("k"));
       }},
      {"empty key, as the writer writes it",
       "<TransportableItem><dictionary><item><key/><integer>5</integer></item></dictionary>"
       "</TransportableItem>",
       [](auto& v) { EXPECT_EQ(As<TransportableInteger>(As<TransportableDictionary>(v)->Value(""))->Value, 5); }},
      {"indented, with declaration and comments",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved by hand -->\n"
       "<TransportableItem>\n  <dictionary>\n    <!-- window -->\n    <item>\n"
       "      <key>a</key>\n      <string> spaced </string>\n    </item>\n"
       "  </dictionary>\n</TransportableItem>\n",
       [](auto& v) {
         const auto dict = As<TransportableDictionary>(v);
         EXPECT_EQ(dict->Count(), 1);
         EXPECT_EQ(As<TransportableString>(dict->Value("a"))->Value, " spaced ");
       }},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Decode(c.xml));
  }
}

TEST(TransportDecode, DamagedTreesRaise) {
  // These parse as XML but cannot be decoded: an empty root, an empty wrapped item inside an
  // array, an item without a key, and a colour with only two parts. Compare the four-part colour
  // above, which is accepted.
  const char* cases[] = {
      "<TransportableItem></TransportableItem>",
      "<TransportableItem><array><TransportableItem/></array></TransportableItem>",
      "<TransportableItem><dictionary><item><integer>1</integer></item></dictionary></TransportableItem>",
      "<TransportableItem><color>1,2</color></TransportableItem>",
  };
  for (const char* xml : cases) {
    SCOPED_TRACE(xml);
    EXPECT_THROW(Decode(xml), UnsupportedFormatException);
  }
  // Empty text, truncated text, text that is not XML, and mismatched tags all raise from ParseXML
  // itself, before any decoding.
  for (const char* text : {"", "<TransportableItem><string>cut", "not xml at all", "<a></b>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TransportManager::ParseXML(text), UnsupportedFormatException);
  }
}

TEST(TransportWrite, ValuesThatCannotBeWrittenRaise) {
  // A null entry in an array cannot be written and raises, whereas a null dictionary value is
  // skipped.
  TransportableArray withHole;
  withHole.Append(Make<TransportableInteger>(1));
  withHole.Append(nullptr);
  EXPECT_THROW(TransportManager::Save(withHole), NilObjectException);

  // A folder item decoded from an empty file element can be read but cannot be saved again.
  const auto noFile = As<TransportableFolderItem>(Decode("<TransportableItem><file/></TransportableItem>"));
  EXPECT_THROW(TransportManager::Save(*noFile), NilObjectException);
}

// Characters that XML 1.0 cannot carry would make the written file unreadable
// as a whole; they are written as U+FFFD, and everything else stays as it was.
TEST(TransportWrite, CharactersXmlCannotCarryBecomeReplacementCharacters) {
  const QChar high(0xD83D), low(0xDE00);  // one emoji as a surrogate pair
  const struct {
    const char* name;
    QString text;
    QString written;
  } cases[] = {
      {"NUL", QString("a") + QChar(0) + "b", QString("a") + QChar(0xFFFD) + "b"},
      {"controls", QString(QChar(0x1)) + QChar(0x8) + QChar(0xB) + QChar(0xC) + QChar(0xE) + QChar(0x1F),
       QString(6, QChar(0xFFFD))},
      {"tab and line breaks stay", "a\tb\nc\r", "a\tb\nc\r"},
      {"U+FFFE and U+FFFF", QString(QChar(0xFFFE)) + QChar(0xFFFF), QString(2, QChar(0xFFFD))},
      {"lone high surrogate at the end", QString("x") + high, QString("x") + QChar(0xFFFD)},
      {"lone low surrogate", QString(low) + "y", QString(QChar(0xFFFD)) + "y"},
      {"pair stays, reversed pair does not", QString(high) + low + low + high,
       QString(high) + low + QChar(0xFFFD) + QChar(0xFFFD)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransportableDictionary dict;
    // The text is used as both key and value. The second entry shows that a replaced character
    // spoils neither the rest of the file nor its other entries.
    dict.setValue(c.text, Make<TransportableString>(c.text));
    dict.setValue("other", Make<TransportableInteger>(5));
    const QString xml = TransportManager::Save(dict);
    QDomDocument strict;
    // QDomDocument parses the text on its own, so well-formedness is checked independently of
    // TransportManager's reader.
    EXPECT_TRUE(strict.setContent(xml)) << "not well-formed";
    const auto back = As<TransportableDictionary>(Decode(xml.toUtf8()));
    ASSERT_EQ(back->Count(), 2);
    // Looking the value up by its written form shows the key was replaced the same way as the
    // value.
    EXPECT_EQ(As<TransportableString>(back->Value(c.written))->Value, c.written);
    EXPECT_EQ(As<TransportableInteger>(back->Value("other"))->Value, 5);
  }
}

// Nesting is bounded both ways: a deep file is refused as damaged instead of
// exhausting the stack, and so is writing a deep (or self-containing) tree.
TEST(TransportDepth, TreesDeeperThanTheLimitAreRefused) {
  // nested(2, "<array>", "</array>") gives
  // <TransportableItem><array><array><integer>7</integer></array></array></TransportableItem>.
  const auto nested = [](int levels, const char* open, const char* close) {
    QByteArray xml = "<TransportableItem>";
    for (int i = 0; i < levels; ++i) xml += open;
    xml += "<integer>7</integer>";
    for (int i = 0; i < levels; ++i) xml += close;
    return xml + "</TransportableItem>";
  };
  // The deepest tree that is allowed, of either container.
  auto value = Decode(nested(TransportManager::kMaxDepth, "<array>", "</array>"));
  // After walking down kMaxDepth - 1 levels, the last array reached holds the integer 7 directly.
  for (int i = 1; i < TransportManager::kMaxDepth; ++i) value = As<TransportableArray>(value)->Item(0);
  EXPECT_EQ(As<TransportableInteger>(As<TransportableArray>(value)->Item(0))->Value, 7);
  // A tree decoded at the limit can also be saved again without raising.
  EXPECT_NO_THROW(TransportManager::Save(*As<TransportableArray>(
      Decode(nested(TransportManager::kMaxDepth, "<array>", "</array>")))));
  EXPECT_TRUE(Decode(nested(TransportManager::kMaxDepth, "<dictionary><item><key>k</key>",
                            "</item></dictionary>")));

  // One level past kMaxDepth raises for arrays, and also for dictionaries on the next statement.
  EXPECT_THROW(Decode(nested(TransportManager::kMaxDepth + 1, "<array>", "</array>")),
               UnsupportedFormatException);
  EXPECT_THROW(Decode(nested(TransportManager::kMaxDepth + 1, "<dictionary><item><key>k</key>",
                             "</item></dictionary>")),
               UnsupportedFormatException);
  EXPECT_THROW(Decode(nested(200000, "<array>", "</array>")), UnsupportedFormatException);

  // Starting from one empty array and wrapping it kMaxDepth times gives kMaxDepth + 1 nested
  // arrays. That is one level deeper than decoding allows, so Save must refuse it.
  auto deep = std::make_shared<TransportableArray>();
  for (int i = 0; i < TransportManager::kMaxDepth; ++i) {
    auto outer = std::make_shared<TransportableArray>();
    outer->Append(deep);
    deep = outer;
  }
  EXPECT_THROW(TransportManager::Save(*deep), UnsupportedFormatException);
  auto loop = std::make_shared<TransportableArray>();
  // The array contains itself, so writing it would never reach a leaf. Save must raise instead.
  loop->Append(loop);
  EXPECT_THROW(TransportManager::Save(*loop), UnsupportedFormatException);
  loop->Remove(0);  // lets the array go
}

TEST(TransportContainers, ArrayEntriesAndBounds) {
  TransportableArray array;
  array.Append(Make<TransportableInteger>(1));
  EXPECT_FALSE(array.HasString("1"));
  array.Append(Make<TransportableString>("b"));
  array.Append(Make<TransportableString>("c"));
  EXPECT_TRUE(array.HasString("c"));
  EXPECT_FALSE(array.HasString("C"));

  array.Remove(1);
  ASSERT_EQ(array.Count(), 2);
  EXPECT_EQ(As<TransportableString>(array.Item(1))->Value, "c");
  // Setting an entry to null keeps the count at 2. HasString passes over the null entry without
  // raising; "b" is missing because it was removed above.
  array.setItem(0, nullptr);
  EXPECT_FALSE(array.Item(0));
  EXPECT_FALSE(array.HasString("b"));

  // With Count 2, only indices 0 and 1 are valid for reading, setting and removing.
  EXPECT_THROW(array.Item(2), OutOfBoundsException);
  EXPECT_THROW(array.Item(-1), OutOfBoundsException);
  EXPECT_THROW(array.setItem(2, nullptr), OutOfBoundsException);
  EXPECT_THROW(array.Remove(2), OutOfBoundsException);
}

TEST(TransportContainers, DictionaryMissingAndAbsentValues) {
  TransportableDictionary dict;
  // HasKey tells a key stored with null apart from a missing key, while Value returns null in both
  // cases.
  EXPECT_FALSE(dict.HasKey("k"));
  EXPECT_FALSE(dict.Value("k"));
  dict.setValue("k", nullptr);
  EXPECT_TRUE(dict.HasKey("k"));
  EXPECT_FALSE(dict.Value("k"));
  dict.setValue("k", Make<TransportableInteger>(3));
  dict.setValue("a", Make<TransportableInteger>(4));
  EXPECT_EQ(dict.Count(), 2);
  // Key(0) is "a" even though it was added after "k", so Key indexes keys in sorted order here,
  // not insertion order.
  EXPECT_EQ(dict.Key(0), "a");
  EXPECT_EQ(dict.Key(1), "k");
  EXPECT_THROW(dict.Key(2), OutOfBoundsException);

  // A key whose value is null is not written, so it is missing after the round trip.
  dict.setValue("gone", nullptr);
  EXPECT_FALSE(As<TransportableDictionary>(RoundTrip(dict))->HasKey("gone"));
}

}  // namespace
