#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// The errors that Poppler reports while it reads a PDF file. Poppler hands
// every error to one process-wide sink, which would otherwise print each as a
// debug line: a damaged file can report tens of thousands of them and take
// seconds to open. This sink counts them instead, for the file whose work is
// in hand on the reporting thread, and the file's tally logs them once, with
// the first one, under the PDF layer's category when it ends.
namespace PopplerErrors {

// Installs the sink; the first call does, later ones return at once. Called
// before any Poppler document is made, on any thread.
void Install();

// The errors reported for one file, by any number of threads. Logs once,
// when the last holder lets it go, if there were any.
class Tally {
 public:
  explicit Tally(QString fileName);
  ~Tally();
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;

  void Add(const QString& message);
  int Count() const { return m_iCount.load(); }

 private:
  QString m_sFileName;
  std::atomic<int> m_iCount{0};
  std::mutex m_mutex;
  QString m_sFirst;
};

// While a scope lives, errors that Poppler reports on this thread count for
// its tally. Scopes nest; the innermost counts.
class Scope {
 public:
  explicit Scope(const std::shared_ptr<Tally>& tally);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  Tally* m_pPrevious;
};

}  // namespace PopplerErrors
