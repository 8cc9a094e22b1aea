// The library search field: a search shortly after the last keystroke, at
// once on Return or when the field is cleared, and the menu of what to search.

#include <QCursor>
#include <QMenu>
#include <QTimer>

#include "controls/ccRoundedTextField.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/winManager.h"

namespace {

// The delay after the last keystroke.
constexpr int kSearchDelayMs = 100;

const char* const kProviders[] = {"Document", "Title", "Author", "Journal", "Notes"};

}  // namespace

void winManager::ctlSearch_TextChange() {
  const QString text = ctlSearch()->Text().trimmed();
  if (text == DocumentLibrary()->sSearchTerm()) return;
  if (text.isEmpty()) {
    tmrSearch()->stop();
    SearchAction(QString());
    ctlSearch()->setSearchActive(false);
    return;
  }
  // Each change starts the delay again, so a burst of typing searches once.
  tmrSearch()->setSingleShot(false);
  tmrSearch()->start(kSearchDelayMs);
  ctlSearch()->setSearchActive(true);
}

void winManager::tmrSearch_Action() {
  tmrSearch()->stop();
  SearchAction(ctlSearch()->Text().trimmed());
}

bool winManager::ctlSearch_KeyDown(const QString& key) {
  if (key.isEmpty() || (key.at(0) != QChar(13) && key.at(0) != QChar(10))) return false;
  tmrSearch()->stop();
  SearchAction(ctlSearch()->Text().trimmed());
  return true;
}

void winManager::ctlSearch_ShowSearchMenu(int x, int y) {
  QMenu menu(this);
  const QString current = m_sSearchProvider.isEmpty() ? QString::fromLatin1(kProviders[0]) : m_sSearchProvider;
  bool checked = false;
  for (const char* provider : kProviders) {
    QAction* action = menu.addAction(QString::fromLatin1(provider));
    action->setCheckable(true);
    if (action->text() == current && !checked) {
      action->setChecked(true);
      checked = true;
    }
  }
  if (!checked) menu.actions().first()->setChecked(true);
  // The menu opens at the drop button's top-left corner.
  const QAction* chosen = RunPopupMenu(menu, QCursor::pos() - QPoint(x, y));
  if (!chosen) return;
  m_sSearchProvider = chosen->text();
  const QString text = ctlSearch()->Text().trimmed();
  if (text.isEmpty()) return;
  tmrSearch()->stop();
  SearchAction(text);
}

QAction* winManager::RunPopupMenu(QMenu& menu, const QPoint& screenPoint) {
  return menu.exec(screenPoint);
}

void winManager::SearchAction(const QString& term) {
  clsDocumentLibrary& library = *DocumentLibrary();
  if (term != library.sSearchTerm() || library.sSearchProvider() != m_sSearchProvider) {
    library.setsSearchProvider(m_sSearchProvider);
    library.setsSearchTerm(term);
    library.Load();
  }
  if (IsDocumentTab(m_ccActiveView)) {
    SearchInDocumentTab(m_ccActiveView);
  } else if (m_iBaseView != kLibraryView) {
    // A search that fires after another view came to the front brings the
    // library back, with the source-list row of what it lists.
    SwitchBaseView(kLibraryView);
    const clsDocumentList& documents = *library.Documents();
    SelectFilterFromList(documents.iFilter, documents.oCollection);
  }
}
