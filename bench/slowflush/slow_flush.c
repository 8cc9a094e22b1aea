// A stand-in for a slow disk, loaded before the C library
// (LD_PRELOAD=libslow_flush.so): every fsync, fdatasync and syncfs takes
// longer by SHEAFWELL_SLOW_FLUSH_MS milliseconds, and one of a file whose
// name ends in ".pdf" by SHEAFWELL_SLOW_PDF_SYNC_MS more. It serves the
// benchmarks that compare builds on a disk slower than the machine's, old
// builds among them, which have no seam of their own for it. It also
// counts the waits on the disk it sees, those three and a sync_file_range
// that waits, for any thread: a program that loaded it finds the count
// with dlsym(RTLD_DEFAULT, "slow_flush_waits").
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long Setting(const char* name) {
  const char* value = getenv(name);
  return value ? strtol(value, NULL, 10) : 0;
}

static int IsPdf(int fd) {
  char link[64];
  char path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 4) return 0;
  path[n] = '\0';
  return strcasecmp(path + n - 4, ".pdf") == 0;
}

static atomic_long g_waits;

long slow_flush_waits(void) { return atomic_load(&g_waits); }

static void Delay(int fd) {
  atomic_fetch_add(&g_waits, 1);
  long ms = Setting("SHEAFWELL_SLOW_FLUSH_MS");
  const long pdf = Setting("SHEAFWELL_SLOW_PDF_SYNC_MS");
  if (pdf > 0 && IsPdf(fd)) ms += pdf;
  if (ms <= 0) return;
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

int fsync(int fd) {
  static int (*real)(int) = NULL;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Delay(fd);
  return real(fd);
}

int fdatasync(int fd) {
  static int (*real)(int) = NULL;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Delay(fd);
  return real(fd);
}

int syncfs(int fd) {
  static int (*real)(int) = NULL;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
  Delay(fd);
  return real(fd);
}

// Only one that waits for the writes counts as a wait; one that merely
// starts them passes on as it is.
int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags) {
  static int (*real)(int, off_t, off_t, unsigned int) = NULL;
  if (!real) real = (int (*)(int, off_t, off_t, unsigned int))dlsym(RTLD_NEXT, "sync_file_range");
  if (flags & (SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WAIT_AFTER)) Delay(fd);
  return real(fd, offset, count, flags);
}
