#include "views/refusals/RefusedWrite.h"

#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "foundation/AppServices.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/refusals/RefusalsLog.h"

namespace {

using Cause = RuntimeException::FailureCause;

// The gathering that refusals go to now, if any (main thread only).
RefusalsTogether* g_gathering = nullptr;

// How a refusal's cause is told: a headline without its full stop, an
// account of it (sentences), and the start of what to do about it.
struct CauseWords {
  QString headline, account, again;
};

CauseWords WordsFor(Cause cause) {
  switch (cause) {
    case Cause::kDamagedFile:
    case Cause::kDiskReadFailed: {
      // The notice the user was given when it was met.
      const bool damaged = cause == Cause::kDamagedFile;
      QString title = damaged ? DataFile::DamageNoticeTitle() : DataFile::DiskFailureNoticeTitle();
      if (title.endsWith(QLatin1Char('.'))) title.chop(1);
      const QString file = DamagedFiles::Key(DataFile::LibraryFile());
      return {title, damaged ? DataFile::DamageNoticeText(file) : DataFile::DiskFailureNoticeText(file), QString()};
    }
    case Cause::kLibraryBusy:
      return {QStringLiteral("The library is busy"), LibraryBusyAccount(),
              QStringLiteral("Wait a moment, then ")};
    default: {
      const DiskWords disk = DiskWordsFor(cause, QStringLiteral("your library"));
      return {disk.headline, disk.account,
              cause == Cause::kReadOnlyDisk ? QStringLiteral("Once the disk can be written again, ")
              : cause == Cause::kDiskFull   ? QStringLiteral("Make room on the disk, then ")
                                            : DiskErrorTodo()};
    }
  }
}

// Whether the cause keeps the library from taking writes until the
// program starts again: its notice tells all, what to do included.
bool RefusedForTheSession(Cause cause) { return cause == Cause::kDamagedFile || cause == Cause::kDiskReadFailed; }

// The cause in full, as one paragraph: for a disk, with what is kept and
// what to do, or at the close of the window only why.
QString CauseNotice(Cause cause, bool closing) {
  const CauseWords words = WordsFor(cause);
  if (RefusedForTheSession(cause) || closing) return words.headline + QStringLiteral(". ") + words.account;
  return words.headline + QStringLiteral(". ") + words.account +
         QStringLiteral(" Everything saved before is kept. ") + words.again + QStringLiteral("try again.");
}

// Whether the box of that cause tells that the disk failed, so that a
// notice of it is folded into the box (AppServices::TellDiskFailure).
bool IsDiskFailure(Cause cause) { return cause == Cause::kDiskError || cause == Cause::kDiskReadFailed; }

// One refusal, told on its own while the window stays open.
void ShowOne(QWidget* window, const RefusalsTogether::Refusal& refusal) {
  QString message, explanation;
  std::optional<AppServices::DiskFailureBox> disk;
  if (IsDiskFailure(refusal.cause)) disk.emplace();
  if (RefusedForTheSession(refusal.cause)) {
    message = refusal.notDone;
    explanation = CauseNotice(refusal.cause, false);
  } else if (refusal.what == RefusedWrite::kLost) {
    message = refusal.notDone;
    explanation = WordsFor(refusal.cause).account +
                  QStringLiteral(" What was typed closed with the window and is lost; everything saved before is "
                                 "kept.\n\n(%1)")
                      .arg(refusal.reason);
  } else {
    const CauseWords words = WordsFor(refusal.cause);
    const bool edit = refusal.what == RefusedWrite::kEdit;
    message = words.headline + QStringLiteral(": your changes were not saved.");
    explanation = words.account + QLatin1Char(' ') + refusal.notDone + QLatin1Char(' ') +
                  (edit ? QStringLiteral("What you typed stays in the form, and everything saved before is kept. ")
                        : QStringLiteral("Everything saved before is kept. ")) +
                  words.again + (edit ? QStringLiteral("click Save again.") : QStringLiteral("try again.")) +
                  QStringLiteral("\n\n(%1)").arg(refusal.reason);
  }
  ZNT::AlertWithin(window, ZNT::kAlertStop, message, explanation, QString(), QString(), QString());
}

// How a gathering ends: after an action, at the close of the window, or at
// a close that the window refused after all.
enum class Ending { kAction, kCloses, kStaysOpen };

Ending EndingOf(RefusalsTogether::At at, bool staysOpen) {
  if (at == RefusalsTogether::At::kAction) return Ending::kAction;
  return staysOpen ? Ending::kStaysOpen : Ending::kCloses;
}

// The refusals gathered in one action, or at the close of the window.
void ShowTogether(QWidget* window, const std::vector<RefusalsTogether::Refusal>& refused, Ending ending) {
  if (refused.empty()) return;
  const bool closing = ending != Ending::kAction;
  if (refused.size() == 1 && !closing) {
    ShowOne(window, refused.front());
    return;
  }
  QStringList notDone;
  std::vector<Cause> causes;
  for (const RefusalsTogether::Refusal& refusal : refused) {
    notDone << refusal.notDone;
    if (std::find(causes.begin(), causes.end(), refusal.cause) == causes.end()) causes.push_back(refusal.cause);
  }
  QStringList paragraphs;
  if (notDone.size() > 1) paragraphs << notDone.join(QLatin1Char('\n'));
  for (const Cause cause : causes) paragraphs << CauseNotice(cause, closing);
  if (ending == Ending::kCloses) {
    paragraphs << QStringLiteral("Sheafwell closes all the same: what was not saved is lost.");
  } else if (ending == Ending::kStaysOpen) {
    paragraphs << QStringLiteral("What was not saved is lost, and Sheafwell stays open.");
  }
  const QString message =
      notDone.size() == 1 ? notDone.front() : QStringLiteral("%1 changes were not saved.").arg(notDone.size());
  std::optional<AppServices::DiskFailureBox> disk;
  if (std::any_of(causes.begin(), causes.end(), IsDiskFailure)) disk.emplace();
  ZNT::AlertWithin(window, ZNT::kAlertStop, message, paragraphs.join(QStringLiteral("\n\n")), QString(), QString(),
                   QString());
}

}  // namespace

bool IsRefusedWrite(const RuntimeException& failure) {
  return failure.Cause() == Cause::kDamagedFile || failure.Cause() == Cause::kLibraryBusy || failure.FailedAtTheDisk();
}

bool TellWriteRefused(QWidget* window, const QString& notDone, const RuntimeException& failure, RefusedWrite what) {
  if (!IsRefusedWrite(failure)) return false;
  const QString reason = failure.Reason();
  qCWarning(lcRefusals).noquote() << "Refused," << WordsFor(failure.Cause()).headline.toLower() << "-" << notDone
                                  << "-" << failure.Message();
  const RefusalsTogether::Refusal refusal{notDone, failure.Cause(), what, reason};
  if (g_gathering) {
    g_gathering->m_arRefused.push_back(refusal);
  } else {
    ShowOne(window, refusal);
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
    if (!TellWriteRefused(window, notDone, e)) throw;
    return false;
  }
  return true;
}

RefusalsTogether::RefusalsTogether(QWidget* window, At at) : m_window(window), m_at(at), m_outer(g_gathering) {
  if (!m_outer) g_gathering = this;
}

RefusalsTogether::~RefusalsTogether() {
  if (m_outer) return;
  g_gathering = nullptr;
  ShowTogether(m_window, m_arRefused, EndingOf(m_at, m_bStaysOpen));
}

void RefusalsTogether::Tell() {
  if (m_outer) return;
  const std::vector<Refusal> refused = std::exchange(m_arRefused, {});
  ShowTogether(m_window, refused, EndingOf(m_at, m_bStaysOpen));
}

void RefusalsTogether::StaysOpen() { m_bStaysOpen = true; }
