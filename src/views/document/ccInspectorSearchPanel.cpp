/*
 * Fills a two-column list with search hits and turns the user's choice of a row back into its hit.
 * Each row keeps its hit in the tag of its first cell, so the change handler reads it back from
 * the chosen row with no index into any outside list. DisplaySearchResults clears and then
 * appends, and every resize refits the list to the whole panel.
 */
#include "views/document/ccInspectorSearchPanel.h"

#include <QHeaderView>

#include "controls/ControlFonts.h"
#include "controls/Listbox.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "pdf/clsPDFSearchResult.h"

ccInspectorSearchPanel::ccInspectorSearchPanel(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(223, 307);

  m_lbSearchResults = new Listbox(this);
  Listbox& list = *m_lbSearchResults;
  list.setObjectName(QStringLiteral("lbSearchResults"));
  // This geometry holds only until the panel's first resize event, when PositionControls makes the
  // list fill the panel.
  list.setGeometry(9, 14, 205, 279);
  list.setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  list.setColumnCount(2);
  list.setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Results")});
  list.setHeaderHidden(false);
  QHeaderView& header = *list.header();
  header.setSectionsMovable(false);
  header.setSectionsClickable(false);
  header.setSectionResizeMode(QHeaderView::Fixed);
  header.setStretchLastSection(true);
  // Column 0 stays at 50 pixels because sections are fixed; the stretched last section gives the
  // context column whatever width is left.
  list.setColumnWidth(0, 50);
  list.setSortingEnabled(false);
  list.setFrameShape(QFrame::NoFrame);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setDragEnabled(false);
  list.setHierarchical(false);

  connect(m_lbSearchResults, &Listbox::Change, this, &ccInspectorSearchPanel::lbSearchResults_Change);
}

void ccInspectorSearchPanel::AddSearchResult(const HitPtr& hit) {
  Listbox& list = *m_lbSearchResults;
  // The index that AddRow returns addresses the new row's cells; the page number is shown as a
  // decimal string.
  const int row = list.AddRow(QString::number(hit->PageNumber()));
  list.setCell(row, 1, hit->Context());
  // The hit itself is kept as a shared pointer in the first cell's tag; the header's
  // Q_DECLARE_METATYPE lets QVariant hold it.
  list.setCellTag(row, 0, QVariant::fromValue(hit));
}

void ccInspectorSearchPanel::ClearSearchResults() { m_lbSearchResults->DeleteAllRows(); }

void ccInspectorSearchPanel::DisplaySearchResults(const std::vector<HitPtr>& hits) {
  ClearSearchResults();
  for (const HitPtr& hit : hits) AddSearchResult(hit);
}

void ccInspectorSearchPanel::PositionControls() {
  ZNT_MoveTo::MoveTo(m_lbSearchResults, 0, 0, width(), height());
}

void ccInspectorSearchPanel::lbSearchResults_Change() {
  const int row = m_lbSearchResults->ListIndex();
  // A row index below zero raises nothing.
  if (row < 0) return;
  const auto hit = m_lbSearchResults->CellTag(row, 0).value<HitPtr>();
  // A tag that holds no hit converts to an empty pointer, so such a row raises nothing either.
  if (hit) emit SelectSearchResult(hit);
}

void ccInspectorSearchPanel::resizeEvent(QResizeEvent* event) {
  // The base handler runs first, then the list is refitted to the new size.
  QWidget::resizeEvent(event);
  PositionControls();
}
