#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class RuntimeException;

// A change that the library file refused because it was found damaged and
// takes no more writes: an edit saved, a flag or a rating set, a document
// moved to the Trash, a file imported. The user heard of the damage once,
// when it was found; each change asked for since is told again, as a stop
// message within the window, under a headline that says what was not done
// (`notDone`, a sentence: "The rating of “Paper 1” was not changed.") above
// the notice of the damage in its own words, and logged once with that
// sentence. Main thread only.
//
// True when the failure was that refusal and has been told; false, with
// nothing done, for any other failure, which the caller passes on.
bool TellWriteRefusedByDamage(QWidget* window, const QString& notDone, const RuntimeException& failure);

// How these sentences name a document: its title in quotes, or "the
// untitled document"; and a sentence that begins with such a name.
QString DocumentNamed(const QString& title);
QString Sentence(const QString& text);

// Runs the change. True when it was made; false when the damaged library
// file refused it and that has been told (TellWriteRefusedByDamage). Any
// other failure goes on to the caller.
bool WriteOrTellRefusal(QWidget* window, const QString& notDone, const std::function<void()>& change);

// One action of the user's that tries several changes (closing the window
// saves every edit in progress) is told once: while an object of this class
// lives, the refusals told on the main thread are gathered, and at its end
// they are told in one message within its window that names each of them.
// Nested ones leave the gathering to the outermost.
class DamageRefusalsTogether {
 public:
  explicit DamageRefusalsTogether(QWidget* window);
  ~DamageRefusalsTogether();
  DamageRefusalsTogether(const DamageRefusalsTogether&) = delete;
  DamageRefusalsTogether& operator=(const DamageRefusalsTogether&) = delete;

  // Tells what has been gathered so far, if anything, and starts afresh.
  void Tell();

 private:
  friend bool TellWriteRefusedByDamage(QWidget*, const QString&, const RuntimeException&);

  QWidget* m_window;
  DamageRefusalsTogether* m_outer;
  QStringList m_arsNotDone;
};
