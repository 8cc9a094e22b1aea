// The read-only display: values and placeholders, and the height that
// follows the wrapped text.
#include <QLabel>
#include <QLocale>
#include <QTextEdit>

#include <functional>

#include "controls/ControlFonts.h"
#include "infopanel_fixture.h"
#include "views/document/ccDocumentInfo.h"

using namespace infotest;

namespace {

// Placeholders are drawn in this grey, and values in black.
const QColor kGrey(QRgb(0x666666));
const QColor kBlack(Qt::black);

// Labels draw their text with WindowText and text edits with Text, so the colour is read from the
// role each kind of control uses.
QColor TextColorOf(const QWidget* control) {
  return control->palette().color(qobject_cast<const QLabel*>(control) ? QPalette::WindowText
                                                                       : QPalette::Text);
}

QString TextOf(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  // Any control that is not a label is taken to be a QTextEdit. The static_cast holds only for
  // controls that really are one.
  return static_cast<const QTextEdit*>(control)->toPlainText();
}

int Bottom(const QWidget* w) { return w->y() + w->height(); }

class DocumentInfoTest : public InfoPanelTest {
 protected:
  // The width is set after Display and before PositionControls, so wrapping and the display's
  // height follow that width, 260 unless given.
  DocumentPtr Show(const DocFields& fields, int width = 260) {
    auto document = AddDocument(fields);
    info.setDocument(document);
    info.Display();
    info.resize(width, info.height());
    info.PositionControls();
    return document;
  }
  QWidget* Control(const char* name) { return Child<QWidget>(&info, name); }

  // The one display is reused by every Show, so each case starts from what the one before it left.
  ccDocumentInfo info;
};

struct ShownCase {
  const char* name;
  DocFields fields;
  const char* control;
  QString text;
  QColor color;
};

// One display shows the rows in turn, so a value after a placeholder also
// shows that the colour turns back.
TEST_F(DocumentInfoTest, ShowsValuesOrGreyPlaceholders) {
  const QDateTime imported(QDate(2008, 3, 5), QTime(14, 7));
  // The imported time is shown as the current locale's short date and short time, joined by a
  // space.
  const QString importedText = QLocale().toString(imported.date(), QLocale::ShortFormat) +
                               QLatin1Char(' ') + QLocale().toString(imported.time(), QLocale::ShortFormat);
  // A title of one blank counts as a value, and a journal record without a name shows the
  // placeholder. The read and imported rows stay black even when they show "Not" texts, and an
  // empty web address shows nothing. Publication details read as "year vol. V (issue) pp. pages".
  const ShownCase cases[] = {
      {"empty title", {}, "efTitle", "Untitled document", kGrey},
      {"title", {.title = "Cell cycles"}, "efTitle", "Cell cycles", kBlack},
      {"blank title is a value", {.title = " "}, "efTitle", " ", kBlack},
      {"no authors", {}, "efAuthors", "Unknown authors", kGrey},
      {"authors", {.authors = {"John Smith", "Ann Lee"}}, "efAuthors", "John Smith, Ann Lee", kBlack},
      {"no journal", {}, "efJournalName", "Unknown journal", kGrey},
      {"journal", {.journal = "Nature"}, "efJournalName", "Nature", kBlack},
      {"journal without a name", {.namelessJournal = true}, "efJournalName", "Unknown journal", kGrey},
      {"no publication details", {}, "efPublicationInfo", "Unknown publication", kGrey},
      {"publication details", {.year = 2005, .volume = "12", .issue = "3", .pages = "1-9"},
       "efPublicationInfo", "2005 vol. 12 (3) pp. 1-9", kBlack},
      {"never read", {}, "stRead", "Not read", kBlack},
      {"not imported", {}, "stImported", "Not imported", kBlack},
      {"imported", {.imported = imported}, "stImported", importedText, kBlack},
      {"web address", {.url = "https://example.org/a"}, "efURL", "https://example.org/a", kBlack},
      {"no web address", {}, "efURL", "", kBlack},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.fields);
    EXPECT_EQ(TextOf(Control(c.control)), c.text);
    EXPECT_EQ(TextColorOf(Control(c.control)), c.color);
  }
}

TEST_F(DocumentInfoTest, AJournalRowThatIsGoneShowsNoJournal) {
  auto document = Show({.journal = "Gone"});
  // Deletes the journal row, then reads the document back from storage so that its journal lookup
  // finds nothing.
  document->Journal()->Delete();
  auto reread = std::make_shared<DataFile::Document>();
  ASSERT_TRUE(reread->Load(document->ID()));
  info.setDocument(reread);
  info.Display();
  EXPECT_EQ(TextOf(Control("efJournalName")), "Unknown journal");
}

TEST_F(DocumentInfoTest, WithoutADocumentTheTextsStay) {
  Show({.title = "Kept"});
  // With no document set, Display changes nothing and the previous texts stay.
  info.setDocument(nullptr);
  info.Display();
  EXPECT_EQ(TextOf(Control("efTitle")), "Kept");
}

TEST_F(DocumentInfoTest, ShowsTheAbstractOnlyWhenItHoldsMoreThanBlanks) {
  QWidget* abstract = Control("efAbstract");
  // An abstract of only blanks, tabs and newlines hides the field, and the authors then sit 5
  // pixels under the title.
  Show({.abstract = " \n\t "});
  EXPECT_TRUE(abstract->isHidden());
  EXPECT_EQ(Control("efAuthors")->y(), Bottom(Control("efTitle")) + 5);

  // A real abstract is shown as stored, surrounding blanks included. It sits between the title and
  // the authors with a 5-pixel gap on each side.
  Show({.abstract = "  Results.  "});
  EXPECT_FALSE(abstract->isHidden());
  EXPECT_EQ(TextOf(abstract), "  Results.  ");
  EXPECT_EQ(abstract->y(), Bottom(Control("efTitle")) + 5);
  EXPECT_EQ(Control("efAuthors")->y(), Bottom(abstract) + 5);
}

TEST_F(DocumentInfoTest, TakesTheHeightOfItsContent) {
  const QFont title = ControlFonts::Font("System", 12, true);
  const QFont plain = ControlFonts::Font("SmallSystem", 0);
  const QFont bold = ControlFonts::Font("SmallSystem", 0, true);
  // A display of single lines is 110 pixels plus four rows of one line height and 6 pixels each.
  // One row is in the 12-point bold title font, and three are in the small font, one of those
  // bold.
  const int oneLine = 110 + (LineHeight(title) + 6) + (LineHeight(plain) + 6) +
                      (LineHeight(bold) + 6) + (LineHeight(plain) + 6);

  Show({.title = "Short", .journal = "Nature", .authors = {"Ann Lee"}, .url = "x"});
  EXPECT_EQ(info.height(), oneLine);
  EXPECT_EQ(Control("efTitle")->height(), LineHeight(title) + 6);
  // The web address starts at x 70 and leaves 20 pixels at the right: 260 - 20 - 70 = 170 wide.
  EXPECT_EQ(Control("efURL")->x(), 70);
  EXPECT_EQ(Control("efURL")->width(), 260 - 20 - 70);

  // An empty web address still takes one line.
  Show({.title = "Short", .journal = "Nature", .authors = {"Ann Lee"}});
  EXPECT_EQ(info.height(), oneLine);

  Show({.title = "Short", .journal = "Nature", .authors = {"Ann Lee"}, .abstract = "One line."});
  // An abstract of one line adds one small-font row, its line height plus 6, and the 5-pixel gap
  // above it.
  EXPECT_EQ(info.height(), oneLine + LineHeight(plain) + 6 + 5);
}

TEST_F(DocumentInfoTest, WrappedTextPushesTheBlocksBelowDown) {
  const QFont title = ControlFonts::Font("System", 12, true);
  Show({.title = "Short", .authors = {"Ann Lee"}});
  const int oneLineHeight = info.height();
  const int authorsTop = Control("efAuthors")->y();

  const QString longTitle = QStringLiteral(
      "A rather long title about the regulation of cell cycles in yeast under stress");
  Show({.title = longTitle, .authors = {"Ann Lee"}});
  // The title wraps at 260 - 20 - 6 = 234 pixels.
  const int lines = WrappedLines(longTitle, title, 260 - 20 - 6);
  ASSERT_GE(lines, 3);
  // Each line beyond the first adds one title line height to the title field and pushes the
  // authors and the display's bottom down by the same amount. Three lines, for example, add two
  // line heights.
  EXPECT_EQ(Control("efTitle")->height(), lines * LineHeight(title) + 6);
  EXPECT_EQ(Control("efAuthors")->y(), authorsTop + (lines - 1) * LineHeight(title));
  EXPECT_EQ(info.height(), oneLineHeight + (lines - 1) * LineHeight(title));

  // A narrower display wraps again at its new width.
  info.resize(160, info.height());
  info.PositionControls();
  EXPECT_EQ(Control("efTitle")->height(),
            WrappedLines(longTitle, title, 160 - 20 - 6) * LineHeight(title) + 6);
}

}  // namespace
