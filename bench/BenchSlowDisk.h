// A slower disk for a benchmark, made by the library slow_flush: the
// program loads it into itself (it starts itself again with LD_PRELOAD) and
// tells it how slow to be through the environment. The library also counts
// the waits on the disk that the process makes.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>
#include <unistd.h>

namespace bench {

// How much slower every flush is made, and a PDF's sync on top of that,
// while a benchmark runs; no threads may run while it is set.
inline void SlowDisk(int flushMs, int pdfSyncMs = 0) {
  qputenv("SHEAFWELL_SLOW_FLUSH_MS", QByteArray::number(flushMs));
  qputenv("SHEAFWELL_SLOW_PDF_SYNC_MS", QByteArray::number(pdfSyncMs));
}

// Starts the program again with the library `slowFlush` loaded, once.
inline void LoadSlowDisk(const char* slowFlush, char** argv) {
  if (qEnvironmentVariableIsSet("SHEAFWELL_SLOW_FLUSH_LOADED")) return;
  qputenv("SHEAFWELL_SLOW_FLUSH_LOADED", "1");
  QByteArray preload = slowFlush;
  if (qEnvironmentVariableIsSet("LD_PRELOAD")) preload += ' ' + qgetenv("LD_PRELOAD");
  qputenv("LD_PRELOAD", preload);
  ::execv("/proc/self/exe", argv);
}

// The waits on the disk (fsync, fdatasync, syncfs, a sync_file_range that
// waits) the process made so far, of every thread; -1 without slow_flush.
inline long DiskWaits() {
  using Count = long (*)();
  static const auto count = reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "slow_flush_waits"));
  return count ? count() : -1;
}

}  // namespace bench
