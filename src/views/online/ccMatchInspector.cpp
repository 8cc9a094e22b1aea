/*
 * Finds candidate records for the match view's document and lists them as cards. Display starts
 * each match by dropping any running request and, if the document's text holds a DOI, searching
 * for it at once. pbSearch_Action makes a new source for the chosen repository and hands it to the
 * clsSourceRequest. SearchFinished rebuilds the list from that source's results, with each row's
 * result kept in its cell tag and drawn by PaintCard. Choosing a row sets the match view's
 * candidate, and a double click also completes the match.
 */
#include "views/online/ccMatchInspector.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "controls/AlternatingList.h"
#include "controls/ControlFonts.h"
#include "database/Author.h"
#include "database/Document.h"
#include "pdf/mDOI.h"
#include "sources/IExternalDataSource.h"
#include "views/lists/DocumentCard.h"
#include "views/lists/GuardedSlot.h"
#include "views/lists/NameFields.h"
#include "views/online/ccMatchView.h"
#include "views/online/clsProgressWheel.h"
#include "views/online/clsSourceRequest.h"

// Lets a result pointer travel in a QVariant, which is how DisplayResults stores each row's result
// in its cell tag and RowResult reads it back.
Q_DECLARE_METATYPE(clsSearchResultPtr)

namespace {

// Sizes of the designed layout; the EdgeLocks measure each control's distance to the edges against
// these.
const QSize kDesignSize(208, 412);
const QSize kSearchBox(196, 97);
// Tall enough for the two text lines of a card, the title and CardDetails.
constexpr int kRowHeight = 40;
constexpr int kLeftTopRight = EdgeLocks::kLeft | EdgeLocks::kTop | EdgeLocks::kRight;

}  // namespace

// Without a call to setSourceFactory, sources come from OnlineSources::Create.
ccMatchInspector::ccMatchInspector(QWidget* parent)
    : ccInspector(parent),
      m_fnSourceFactory(&OnlineSources::Create),
      m_oLocks(kDesignSize),
      m_oSearchLocks(kSearchBox) {
  resize(kDesignSize);
  NameFields::SetPaneBackground(this);
  const QFont system = ControlFonts::Font(QStringLiteral("System"), 0);
  const QFont small = ControlFonts::Font(QStringLiteral("SmallSystem"), 0);

  m_gbSearch = new QGroupBox(this);
  m_gbSearch->setObjectName(QStringLiteral("gbSearch"));
  m_gbSearch->setFont(system);
  // The group box keeps its left, top and right margins, so it widens with the inspector, and the
  // search locks then lay out its children against its own size.
  m_oLocks.Add(m_gbSearch, QRect(QPoint(6, 7), kSearchBox), kLeftTopRight);

  m_StaticText1 = new QLabel(QStringLiteral("Repository"), m_gbSearch);
  m_StaticText1->setObjectName(QStringLiteral("StaticText1"));
  m_StaticText1->setFont(small);
  m_StaticText1->setGeometry(8, 7, 61, 20);

  m_pmDataSource = new QComboBox(m_gbSearch);
  m_pmDataSource->setObjectName(QStringLiteral("pmDataSource"));
  m_pmDataSource->setFont(small);
  m_pmDataSource->addItems({OnlineSources::kPubMed, OnlineSources::kGoogleScholar});
  m_pmDataSource->setCurrentIndex(0);
  // The combo box gets its preferred height, but never less than 13.
  m_pmDataSource->setGeometry(75, 7, 113, qMax(13, m_pmDataSource->sizeHint().height()));

  m_efSearch = new QLineEdit(m_gbSearch);
  m_efSearch->setObjectName(QStringLiteral("efSearch"));
  m_efSearch->setFont(system);
  m_oSearchLocks.Add(m_efSearch, QRect(8, 32, 180, 22), kLeftTopRight);

  m_ProgressWheel1 = new clsProgressWheel(m_gbSearch);
  m_ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
  m_ProgressWheel1->setGeometry(8, 66, 16, 16);
  // Shown only while a request is running.
  m_ProgressWheel1->hide();

  m_pbSearch = new QPushButton(QStringLiteral("Search"), m_gbSearch);
  m_pbSearch->setObjectName(QStringLiteral("pbSearch"));
  m_pbSearch->setFont(system);
  m_pbSearch->setDefault(true);
  // Locked to the top and right only, so the button keeps its size and stays at the right edge
  // while the field beside it stretches.
  m_oSearchLocks.Add(m_pbSearch, QRect(108, 66, 80, 20), EdgeLocks::kTop | EdgeLocks::kRight);

  m_lbResults = new AlternatingList(this);
  m_lbResults->setObjectName(QStringLiteral("lbResults"));
  m_lbResults->setFont(system);
  // The list takes the rest of the pane and follows all four edges.
  m_oLocks.Add(m_lbResults, QRect(0, 110, 208, 302), kLeftTopRight | EdgeLocks::kBottom);
  m_lbResults->setRowHeight(kRowHeight);
  m_lbResults->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lbResults->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_lbResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_lbResults->setFrameShape(QFrame::NoFrame);
  m_lbResults->setDragEnabled(false);

  m_oRequest = new clsSourceRequest(this);

  using Inspector = ccMatchInspector;
  connect(m_pbSearch, &QPushButton::clicked, this,
          GuardedSlot(this, "ccMatchInspector.pbSearch_Action", &Inspector::pbSearch_Action));
  // Return only searches while Search is enabled, so a second request cannot start while one is
  // running.
  connect(m_efSearch, &QLineEdit::returnPressed, this, [this] {
    if (m_pbSearch->isEnabled()) m_pbSearch->click();
  });
  connect(m_lbResults, &AlternatingList::Open, this,
          [this] { m_lbResults->setAlternateRows(true); });
  connect(m_lbResults, &AlternatingList::Change, this,
          GuardedSlot(this, "ccMatchInspector.lbResults_Change", &Inspector::lbResults_Change));
  // Wrapped in the same guard as the GuardedSlot connections.
  connect(m_lbResults, &QAbstractItemView::doubleClicked, this, [this] {
    AppServices::Guard(QStringLiteral("ccMatchInspector.lbResults_DoubleClick"),
                       [this] { lbResults_DoubleClick(); });
  });
  connect(m_lbResults, &AlternatingList::CellBackgroundPaint, this,
          [this](QPainter& g, const QSize& cell, int row, int column) {
            PaintCard(g, cell, row, column);
          });
  // The request reports back on the GUI thread through this signal. Each abandoned or finished
  // request ends here or in AbandonSearch.
  connect(m_oRequest, &clsSourceRequest::Finished, this,
          GuardedSlot(this, "ccMatchInspector.pbSearch_Action", &Inspector::SearchFinished));
}

ccMatchInspector::~ccMatchInspector() = default;

// The outer locks run first because they resize the group box, and the search locks need its new
// size.
void ccMatchInspector::resizeEvent(QResizeEvent* event) {
  ccInspector::resizeEvent(event);
  m_oLocks.Apply(size());
  m_oSearchLocks.Apply(m_gbSearch->size());
}

void ccMatchInspector::closeEvent(QCloseEvent* event) {
  ccInspector::closeEvent(event);
  // The pane is going away, so its request is stopped and the link to the view dropped; a late
  // answer then cannot reach a view that is gone.
  m_oRequest->Abandon();
  m_ctlMatchView = nullptr;
}

void ccMatchInspector::Display() {
  // Drops the previous match's search first, so its answer cannot fill this match's list.
  AbandonSearch();
  ClearResults();
  m_efSearch->setText(QString());
  m_efSearch->setFocus();
  const clsView::DocumentPtr document = m_ctlMatchView ? m_ctlMatchView->Document() : nullptr;
  if (!document) return;
  const QString doi = mDOI::FindDOI(document->GetFullText());
  if (doi.isEmpty()) return;
  m_efSearch->setText(doi);
  pbSearch_Action();
}

void ccMatchInspector::AbandonSearch() {
  // When the request is abandoned, the controls that SearchFinished would have restored are
  // restored here.
  if (!m_oRequest->IsRunning()) return;
  m_oRequest->Abandon();
  m_pbSearch->setEnabled(true);
  m_ProgressWheel1->hide();
}

void ccMatchInspector::pbSearch_Action() {
  const QString text = m_efSearch->text().trimmed();
  // An empty or blank query does nothing.
  if (text.isEmpty()) return;
  // A new source for every search, so that each starts at the first page.
  m_oSource = m_fnSourceFactory ? m_fnSourceFactory(m_pmDataSource->currentText()) : nullptr;
  // An unknown repository name or an unset factory gives no source, and the controls stay as they
  // were.
  if (!m_oSource) return;
  m_oSource->setQuery(text);
  m_ProgressWheel1->show();
  m_pbSearch->setEnabled(false);
  m_oRequest->Start(m_oSource, clsSourceRequest::Page::First);
}

void ccMatchInspector::SearchFinished(bool success) {
  m_pbSearch->setEnabled(true);
  m_ProgressWheel1->hide();
  // A failure is reported, but the list is still rebuilt from whatever the source holds.
  if (!success) {
    OnlineSources::AlertFailure(*m_oSource);
  }
  DisplayResults(*m_oSource->Results());
}

void ccMatchInspector::ClearResults() {
  m_lbResults->DeleteAllRows();
  // The view never keeps a candidate that is no longer listed.
  if (m_ctlMatchView) m_ctlMatchView->setSearchResult(nullptr);
}

void ccMatchInspector::DisplayResults(const clsSearchResultList& results) {
  ClearResults();
  for (const clsSearchResultPtr& result : results) {
    // Rows have no text; PaintCard draws each one from the result stored in its tag.
    const int row = m_lbResults->AddRow(QString());
    m_lbResults->setCellTag(row, 0, QVariant::fromValue(result));
  }
  m_lbResults->scrollToTop();
  m_lbResults->viewport()->update();
  // A lone result is selected without a click.
  if (m_lbResults->ListCount() == 1) m_lbResults->setListIndex(0);
}

clsSearchResultPtr ccMatchInspector::RowResult(int row) const {
  // An out-of-range row gives nullptr. For example, ListIndex with no selection yields nullptr,
  // which clears the view's candidate.
  if (row < 0 || row >= m_lbResults->ListCount()) return nullptr;
  return m_lbResults->CellTag(row, 0).value<clsSearchResultPtr>();
}

void ccMatchInspector::lbResults_Change() {
  if (m_ctlMatchView) m_ctlMatchView->setSearchResult(RowResult(m_lbResults->ListIndex()));
}

void ccMatchInspector::lbResults_DoubleClick() {
  // CompleteMatch does nothing if the row gives no result.
  if (!m_ctlMatchView) return;
  m_ctlMatchView->setSearchResult(RowResult(m_lbResults->ListIndex()));
  m_ctlMatchView->CompleteMatch();
}

// Example: last names Smith and Doe, journal Nature and year 2001 give "Smith, Doe. Nature
// (2001)". Authors whose parsed last name is empty are left out. With no authors the line begins
// with a space before the journal, and a year of 0 is omitted.
QString ccMatchInspector::CardDetails(const clsSearchResult& result) {
  QString line;
  if (!result.arsAuthor.isEmpty()) {
    QStringList lastNames;
    for (const QString& author : result.arsAuthor) {
      QString first;
      QString last;
      QString initials;
      DataFile::Author::ParseName(author.trimmed(), first, last, initials);
      if (!last.isEmpty()) lastNames << last;
    }
    line += lastNames.join(QStringLiteral(", ")) + QLatin1Char('.');
  }
  if (!result.sJournal.isEmpty()) line += QLatin1Char(' ') + result.sJournal;
  if (result.iYear != 0)
    line += QStringLiteral(" (") + QString::number(result.iYear) + QLatin1Char(')');
  return line;
}

void ccMatchInspector::PaintCard(QPainter& g, const QSize& cell, int row, int column) {
  // Paint calls can arrive for cells past the list's rows or columns; these are skipped. The
  // selected row is drawn highlighted.
  if (row >= m_lbResults->ListCount() || column >= m_lbResults->ColumnCount()) return;
  if (const clsSearchResultPtr result = RowResult(row)) {
    DocumentCard::PaintLines(g, cell, result->sTitle, CardDetails(*result),
                             row == m_lbResults->ListIndex());
  }
}
