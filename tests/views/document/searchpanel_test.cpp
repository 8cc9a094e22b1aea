// The inspector's Search tab: hits listed as given, and a chosen row handing
// back exactly its hit.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "controls/Listbox.h"
#include "pdf/clsPDFSearchResult.h"
#include "support/QtPrinters.h"
#include "views/document/ccInspectorSearchPanel.h"

namespace {

// A search result with its page and text set directly, so the panel can be tested without a PDF.
class Hit : public clsPDFSearchResult {
 public:
  Hit(int page, QString context) : m_iPage(page), m_sContext(std::move(context)) {}
  QString Context() const override { return m_sContext; }
  int PageNumber() const override { return m_iPage; }

 private:
  int m_iPage;
  QString m_sContext;
};

using HitPtr = std::shared_ptr<clsPDFSearchResult>;

HitPtr MakeHit(int page, const QString& context) { return std::make_shared<Hit>(page, context); }

// "page|context" for every row.
QStringList Rows(const ccInspectorSearchPanel& panel) {
  QStringList rows;
  const Listbox& list = *panel.lbSearchResults();
  // Column 0 holds the page and column 1 the context, for example "3|first on 3".
  for (int row = 0; row < list.ListCount(); ++row) rows << list.Cell(row, 0) + "|" + list.Cell(row, 1);
  return rows;
}

TEST(InspectorSearchPanelTest, ListsHitsInTheOrderGiven) {
  ccInspectorSearchPanel panel;
  const Listbox& list = *panel.lbSearchResults();
  EXPECT_EQ(list.headerItem()->text(0), "Page");
  EXPECT_EQ(list.headerItem()->text(1), "Results");
  EXPECT_FALSE(list.isHeaderHidden());

  // The rows are not sorted by page, and markup shows as literal text.
  panel.DisplaySearchResults({MakeHit(12, "late page"), MakeHit(3, "first on 3"),
                              MakeHit(3, "second on 3"), MakeHit(7, "<b>not markup</b>")});
  EXPECT_EQ(Rows(panel), QStringList({"12|late page", "3|first on 3", "3|second on 3",
                                      "7|<b>not markup</b>"}));

  // AddSearchResult appends after the rows already there.
  panel.AddSearchResult(MakeHit(1, "appended"));
  EXPECT_EQ(Rows(panel).last(), "1|appended");

  // DisplaySearchResults replaces every row; an empty list clears them.
  panel.DisplaySearchResults({MakeHit(2, "replaced")});
  EXPECT_EQ(Rows(panel), QStringList({"2|replaced"}));
  panel.DisplaySearchResults({});
  EXPECT_TRUE(Rows(panel).isEmpty());
  panel.AddSearchResult(MakeHit(4, "again"));
  panel.ClearSearchResults();
  EXPECT_TRUE(Rows(panel).isEmpty());
}

TEST(InspectorSearchPanelTest, ChoosingARowRaisesItsOwnHit) {
  ccInspectorSearchPanel panel;
  panel.show();
  // Two hits with equal page and text; only their pointers tell them apart.
  const HitPtr first = MakeHit(3, "same page");
  const HitPtr second = MakeHit(3, "same page");
  panel.DisplaySearchResults({first, second});
  QSignalSpy chosen(&panel, &ccInspectorSearchPanel::SelectSearchResult);

  // Each selection raises the hit of its own row, compared by pointer: row 1 gives second, row 0
  // gives first.
  panel.lbSearchResults()->setListIndex(1);
  panel.lbSearchResults()->setListIndex(0);
  ASSERT_EQ(chosen.count(), 2);
  EXPECT_EQ(chosen.at(0).at(0).value<HitPtr>(), second);
  EXPECT_EQ(chosen.at(1).at(0).value<HitPtr>(), first);

  panel.ClearSearchResults();
  panel.lbSearchResults()->setListIndex(-1);
  EXPECT_EQ(chosen.count(), 2) << "deleting a selected row raises nothing";
}

TEST(InspectorSearchPanelTest, TheListFillsThePanel) {
  ccInspectorSearchPanel panel;
  // The designed geometry, kept until the first layout.
  EXPECT_EQ(panel.lbSearchResults()->geometry(), QRect(9, 14, 205, 279)) << "before the first layout";
  // The layout makes the list fill the panel's 223x307, and a later resize to 300x180 does the
  // same; the page column stays 50 wide.
  panel.PositionControls();
  EXPECT_EQ(panel.lbSearchResults()->geometry(), QRect(0, 0, 223, 307));
  panel.show();
  panel.resize(300, 180);
  EXPECT_EQ(panel.lbSearchResults()->geometry(), QRect(0, 0, 300, 180));
  EXPECT_EQ(panel.lbSearchResults()->columnWidth(0), 50);
}

}  // namespace
