// The Info tab's host: the display or the editor, the scroll bar of a view
// taller than the panel, and the wheel.
#include <QCoreApplication>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include "infopanel_fixture.h"
#include "library/clsJournalList.h"
#include "views/document/ccDocumentInfo.h"
#include "views/document/ccDocumentInfoEdit.h"
#include "views/document/ccInspectorInfoPanel.h"

using namespace infotest;

namespace {

class InfoPanelHostTest : public InfoPanelTest {
 protected:
  void SetUp() override {
    InfoPanelTest::SetUp();
    display = Child<ccDocumentInfo>(&panel, "ctlDocumentInfo");
    edit = Child<ccDocumentInfoEdit>(&panel, "ctlDocumentEdit");
    bar = Child<QScrollBar>(&panel, "vScroll");
  }
  void Show(const DocumentPtr& document) {
    panel.DisplayDocument(document);
    panel.PositionControls();
  }
  // The panel's height at which the display just fits.
  int FittingHeight(const DocumentPtr& document) {
    panel.resize(300, 5000);
    Show(document);
    return display->height();
  }
  void Wheel(int angleDeltaY) {
    QWheelEvent wheel(QPointF(50, 50), panel.mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, angleDeltaY), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
  }

  ccInspectorInfoPanel panel;
  ccDocumentInfo* display = nullptr;
  ccDocumentInfoEdit* edit = nullptr;
  QScrollBar* bar = nullptr;
};

TEST_F(InfoPanelHostTest, ShowsTheBarOnlyWhenTheDisplayIsTaller) {
  auto document = AddDocument({.title = "Title", .authors = {"Ann Lee"}});
  const int fit = FittingHeight(document);

  panel.resize(300, fit);
  panel.PositionControls();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(display->geometry(), QRect(0, 0, 300 - 16, fit));

  panel.resize(300, fit - 1);
  panel.PositionControls();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->maximum(), 1);
  EXPECT_EQ(bar->geometry(), QRect(300 - 16, 0, 16, fit - 1));
  EXPECT_EQ(display->width(), 300 - 16);

  panel.resize(300, fit - 150);
  panel.PositionControls();
  EXPECT_EQ(bar->maximum(), 150);
  EXPECT_EQ(bar->height(), fit - 150);
  EXPECT_EQ(bar->singleStep(), 1);
  EXPECT_EQ(bar->pageStep(), 20);
  EXPECT_FALSE(bar->hasTracking());
}

TEST_F(InfoPanelHostTest, ANewDocumentStartsAtTheTopTheSameOneKeepsItsPlace) {
  auto document = AddDocument({.title = "Title", .authors = {"Ann Lee"}});
  const int fit = FittingHeight(document);
  panel.resize(300, fit - 100);
  panel.PositionControls();
  bar->setValue(60);
  EXPECT_EQ(display->y(), -60);

  document->setsTitle("Changed");
  Show(document);
  EXPECT_EQ(bar->value(), 60);
  EXPECT_EQ(display->y(), -60);
  EXPECT_EQ(Child<QTextEdit>(display, "efTitle")->toPlainText(), "Changed");

  auto sameRow = std::make_shared<DataFile::Document>();
  ASSERT_TRUE(sameRow->Load(document->ID()));
  Show(sameRow);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(display->y(), 0);
}

TEST_F(InfoPanelHostTest, TheWheelScrollsDownForAWheelTurnedTowardsTheUser) {
  auto document = AddDocument({.title = "Title", .authors = {"Ann Lee"}});
  const int fit = FittingHeight(document);
  panel.resize(300, fit);
  panel.PositionControls();
  Wheel(-120);  // nothing out of sight
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(display->y(), 0);

  panel.resize(300, fit - 50);
  panel.PositionControls();
  Wheel(-3);
  EXPECT_EQ(bar->value(), 3);
  EXPECT_EQ(display->y(), -3);
  Wheel(-120);
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(display->y(), -50);
  Wheel(20);
  EXPECT_EQ(bar->value(), 30);
  EXPECT_EQ(display->y(), -30);
}

// The editor, too, scrolls when it is taller than the panel: every field
// can be brought into sight by the bar or the wheel.
TEST_F(InfoPanelHostTest, EditModeScrollsAnEditorTallerThanThePanel) {
  auto document = AddDocument({.title = "Title", .journal = "Nature", .authors = {"Ann Lee"}});
  const int fit = FittingHeight(document);
  panel.resize(300, fit - 40);
  panel.PositionControls();
  panel.show();
  bar->setValue(25);

  panel.setIsEditing(true);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(display->isHidden());
  panel.DisplayDocument(document);
  panel.resize(300, 5000);
  panel.PositionControls();
  // At the top, with room for the bar, as high as its content.
  EXPECT_FALSE(edit->isHidden());
  EXPECT_EQ(edit->pos(), QPoint(0, 0));
  EXPECT_EQ(edit->width(), 300 - 16);
  QWidget* pages = Child<QWidget>(edit, "efPage");
  const int tall = pages->geometry().bottom() + 1 + 6;
  EXPECT_EQ(edit->height(), tall);
  EXPECT_TRUE(bar->isHidden());
  Wheel(-120);
  EXPECT_EQ(edit->pos(), QPoint(0, 0));

  panel.resize(300, tall - 150);
  panel.PositionControls();
  ASSERT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->maximum(), 150);
  EXPECT_EQ(bar->geometry(), QRect(300 - 16, 0, 16, tall - 150));
  Wheel(-100);
  EXPECT_EQ(edit->y(), -100);
  panel.PositionControls();
  EXPECT_EQ(edit->y(), -100) << "a layout keeps the place";
  Wheel(-120);
  EXPECT_EQ(edit->y(), -150);
  EXPECT_EQ(edit->y() + pages->geometry().bottom() + 1, panel.height() - 6) << "the pages field in sight";

  // The editor grows with a longer web address typed: the bar's range follows.
  Child<QTextEdit>(edit, "efURL")->setPlainText(QStringLiteral("https://example.org/").repeated(8));
  EXPECT_EQ(edit->height(), pages->geometry().bottom() + 1 + 6);
  EXPECT_GT(edit->height(), tall);
  EXPECT_EQ(bar->maximum(), edit->height() - panel.height());
  Child<QTextEdit>(edit, "efURL")->clear();
  panel.resize(300, 5000);
  panel.PositionControls();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(edit->pos(), QPoint(0, 0));
  panel.resize(300, fit - 40);
  panel.PositionControls();

  // The editor writes into the document, and the library's journal list hears of it.
  panel.setDocumentLibrary(m_library);
  m_library->Journals()->Count();
  Child<QTextEdit>(edit, "efJournalNameEdit")->setPlainText("Cell");
  panel.FinishEditing();
  EXPECT_EQ(document->Journal()->sName(), "Cell");
  EXPECT_EQ(m_library->Journals()->Count(), 1);

  // Back in display mode the display stands at the top, and so does the bar,
  // wherever the editor was scrolled to.
  bar->setValue(30);
  panel.setIsEditing(false);
  EXPECT_TRUE(bar->isHidden());
  panel.DisplayDocument(document);
  panel.PositionControls();
  EXPECT_EQ(display->y(), 0);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(Child<QTextEdit>(display, "efJournalName")->toPlainText(), "Cell");

  // Display mode does not finish an edit.
  Child<QTextEdit>(edit, "efJournalNameEdit")->setPlainText("Other");
  panel.FinishEditing();
  EXPECT_EQ(document->Journal()->sName(), "Cell");
}

}  // namespace
