/*
 * Reports changes refused because the library file is damaged: logged each time, then shown at
 * once or gathered. The outermost live DamageRefusalsTogether registers in g_gathering; nested
 * ones find it already set and leave the gathering to it. A single refusal is shown with its own
 * sentence as the headline and the notice below it; several get a count headline, e.g. "3 changes
 * were not saved.", with the list above the notice. WriteOrTellRefusal rethrows every other
 * failure.
 */
#include "views/document/DamagedWrite.h"

#include <QWidget>

#include <utility>

#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/document/DocumentViewsLog.h"

namespace {

// The gathering that refusals go to now, if any (main thread only).
DamageRefusalsTogether* g_gathering = nullptr;

// The notice of the damage, headline and account in one.
QString Notice() {
  const QString file = DamagedFiles::Key(DataFile::LibraryFile());
  return DataFile::DamageNoticeTitle() + QLatin1Char(' ') + DataFile::DamageNoticeText(file);
}

void Show(QWidget* window, const QStringList& notDone) {
  if (notDone.isEmpty()) return;
  const QString message =
      notDone.size() == 1 ? notDone.front() : QStringLiteral("%1 changes were not saved.").arg(notDone.size());
  const QString explanation =
      notDone.size() == 1 ? Notice() : notDone.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + Notice();
  ZNT::AlertWithin(window, ZNT::kAlertStop, message, explanation, QString(), QString(), QString());
}

}  // namespace

bool TellWriteRefusedByDamage(QWidget* window, const QString& notDone, const RuntimeException& failure) {
  if (failure.Cause() != RuntimeException::FailureCause::kDamagedFile) return false;
  qCWarning(lcDocumentViews).noquote() << "Refused, the library file being damaged:" << notDone << "-"
                                      << failure.Message();
  if (g_gathering) {
    g_gathering->m_arsNotDone << notDone;
  } else {
    Show(window, {notDone});
  }
  return true;
}

QString DocumentNamed(const QString& title) {
  return title.isEmpty() ? QStringLiteral("the untitled document") : QStringLiteral("\u201c%1\u201d").arg(title);
}

QString Sentence(const QString& text) { return text.isEmpty() ? text : text.front().toUpper() + text.mid(1); }

bool WriteOrTellRefusal(QWidget* window, const QString& notDone, const std::function<void()>& change) {
  try {
    change();
  } catch (const RuntimeException& e) {
    if (!TellWriteRefusedByDamage(window, notDone, e)) throw;
    return false;
  }
  return true;
}

// m_outer holds whatever gathering was live at construction, so a nested object sees it as
// non-null and neither registers nor shows anything.
DamageRefusalsTogether::DamageRefusalsTogether(QWidget* window) : m_window(window), m_outer(g_gathering) {
  if (!m_outer) g_gathering = this;
}

DamageRefusalsTogether::~DamageRefusalsTogether() {
  if (m_outer) return;
  g_gathering = nullptr;
  Show(m_window, m_arsNotDone);
}

void DamageRefusalsTogether::Tell() {
  if (m_outer) return;
  // The list is emptied as it is taken, so the destructor shows only refusals gathered after this
  // call.
  const QStringList notDone = std::exchange(m_arsNotDone, {});
  Show(m_window, notDone);
}
