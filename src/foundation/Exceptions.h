#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The program's exception classes. Every exception the program raises derives
// from RuntimeException, which carries a message, an error number and the
// call stack of the place where it was made.

class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const QString& message = QString(), int errorNumber = 0);
  ~RuntimeException() override;

  const QString& Message() const { return m_sMessage; }
  void setMessage(const QString& message);
  int ErrorNumber() const { return m_iErrorNumber; }
  void setErrorNumber(int errorNumber) { m_iErrorNumber = errorNumber; }

  // The class name shown by the bug reporter.
  virtual const char* TypeName() const { return "RuntimeException"; }

  // Where the failure comes from, as far as its raiser knows. A full disk (or
  // a used-up quota), a disk that can only be read (kReadOnlyDisk: mounted
  // so, or made so by the system after a disk error), a disk that failed
  // to read or write (kDiskError: an I/O error from the disk, or from
  // SQLite on it, while the disk still takes writes), a damaged library
  // file and an item of the user's that stands where the program keeps one
  // of its own (kItemInTheWay, whose raiser sets the outcome: what the item
  // is, and what to do) are no fault of the program: the user is told of
  // them in plain words, and no bug report is offered; so is a library
  // file that another writer (one of the program's own, or another
  // program) kept locked longer than a writer waits for it (kLibraryBusy).
  // A disk that failed to read the library file itself (kDiskReadFailed)
  // is the disk's failure too; the file then takes no more writes until the
  // program starts again, and the user is told of it once, when it is met,
  // as of a damaged library file: a failure of this cause is told again
  // only with what a run did (its outcome), or where it refuses a write.
  enum class FailureCause {
    kProgramError,
    kDiskFull,
    kDamagedFile,
    kItemInTheWay,
    kReadOnlyDisk,
    kDiskError,
    kLibraryBusy,
    kDiskReadFailed
  };
  FailureCause Cause() const { return m_eCause; }
  void setCause(FailureCause cause) { m_eCause = cause; }
  // Whether the cause is the disk's: full, one that can only be read, or
  // one that failed (to read the library file among them).
  bool FailedAtTheDisk() const;

  // The system's error number (errno) behind the failure; 0 when it is not
  // known.
  int SystemError() const { return m_iSystemError; }
  void setSystemError(int systemError) { m_iSystemError = systemError; }
  // The reason in a few words, for the end of a notice: the system's words
  // for its error number when known, else the first line of the message.
  QString Reason() const;

  // What the failure left done and undone, in words for the user, from a
  // raiser (or a caller on the way up) that knows more than the plain
  // notice of a full disk, which says that the work in hand was undone and
  // nothing else changed: the notice's message and its explanation. Empty
  // when not set.
  const QString& OutcomeMessage() const { return m_sOutcomeMessage; }
  const QString& OutcomeExplanation() const { return m_sOutcomeExplanation; }
  void setOutcome(const QString& message, const QString& explanation);

  // What stopped the work, apart from what it left done, for a caller on
  // the way up that tells what its whole run had done (setOutcome) where
  // the raiser's outcome tells only of the work in hand: a headline that
  // names it (what is in the way, and where), an account of it that ends in
  // what to do, and whether the work in hand had begun and was undone.
  // Empty when not set.
  const QString& StopHeadline() const { return m_sStopHeadline; }
  const QString& StopAccount() const { return m_sStopAccount; }
  bool StopUndidWorkInHand() const { return m_bStopUndid; }
  void setStop(const QString& headline, const QString& account, bool undidWorkInHand);

  // The call stack at the point where the exception was made, innermost
  // routine first, one frame a text, the exception's own constructors left
  // out: a C++ routine as its demangled declaration ("App::Open(bool)"), a C
  // routine by its name, and a routine without a symbol as its module and
  // offset ("sheafwell+0x1a2b"). Only the return addresses are taken when the
  // exception is made; the names are looked up here.
  QStringList Stack() const;

 private:
  QString m_sMessage;
  int m_iErrorNumber = 0;
  FailureCause m_eCause = FailureCause::kProgramError;
  int m_iSystemError = 0;
  QString m_sOutcomeMessage;
  QString m_sOutcomeExplanation;
  QString m_sStopHeadline;
  QString m_sStopAccount;
  bool m_bStopUndid = false;
  std::vector<void*> m_stack;
};

// Whether the system's error number (errno) tells of a full disk, a used-up
// quota or a file that may grow no further.
bool IsDiskFullError(int systemError);
// Whether the system's error number tells of a file system that can only be
// read (EROFS).
bool IsReadOnlyDiskError(int systemError);
// Whether the system's error number tells of a disk that failed to read or
// write (EIO): a file step's failure of the disk's, not of the program's.
bool IsDiskIOError(int systemError);
// Whether it tells of any of the three: a full disk, one that can only be
// read, or one that failed.
bool IsDiskFailureError(int systemError);
// The system's own words for its error number ("No space left on device").
QString SystemErrorText(int systemError);

// A bad argument was given.
class ZNT_ArgumentException : public RuntimeException {
 public:
  explicit ZNT_ArgumentException(const QString& message);
  ZNT_ArgumentException(const QString& message, const QString& parameter);
  const QString& sParameter() const { return m_sParameter; }
  const char* TypeName() const override { return "ZNT_ArgumentException"; }

 private:
  QString m_sParameter;
};

// A member that a subclass must provide was called on the base class.
class ZNT_NotImplementedException : public RuntimeException {
 public:
  explicit ZNT_NotImplementedException(const QString& message);
  const char* TypeName() const override { return "ZNT_NotImplementedException"; }
};

// A file-system error, with the file error code that caused it and, where
// known, the system's error number behind that code.
class ZNT_FileException : public RuntimeException {
 public:
  ZNT_FileException(int errorCode, const QString& message, int systemError = 0);
  int ErrorCode() const { return m_iErrorCode; }
  const char* TypeName() const override { return "ZNT_FileException"; }

 private:
  int m_iErrorCode = 0;
};

// The framework's own kinds of runtime failure, where code names them.
class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "NilObjectException"; }
};

class OutOfBoundsException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "OutOfBoundsException"; }
};

class IOException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  // With the system's error number (errno) behind the file error code.
  IOException(const QString& message, int errorNumber, int systemError);
  const char* TypeName() const override { return "IOException"; }
};

class UnsupportedFormatException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "UnsupportedFormatException"; }
};

// The readable form of a C++ symbol or type name ("St9bad_alloc" gives
// "std::bad_alloc"); the name itself when it cannot be read.
QString Demangle(const char* name);

// Raised to end the application's run; nothing reports it.
class EndException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "EndException"; }
};

// Raised to end a thread; nothing reports it.
class ThreadEndException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "ThreadEndException"; }
};
