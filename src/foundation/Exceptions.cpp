#include "foundation/Exceptions.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kMaxFrames = 64;

// The return addresses of the caller's stack, this routine's own frame left out.
[[gnu::noinline]] std::vector<void*> CaptureStack() {
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  if (count <= 1) return {};
  return std::vector<void*>(frames + 1, frames + count);
}

QString Frame(void* address) {
  // A return address points past its call; look up the call itself, which
  // still lies in the calling routine when the call was its last instruction.
  const auto* call = static_cast<const char*>(address) - 1;
  Dl_info info{};
  if (::dladdr(call, &info) == 0)
    return QStringLiteral("0x") + QString::number(quintptr(address), 16);
  if (info.dli_sname) return Demangle(info.dli_sname);
  const QString module =
      info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
  return module + QStringLiteral("+0x") +
         QString::number(quintptr(call + 1) - quintptr(info.dli_fbase), 16);
}

// "Ns::FooException::FooException(QString const&, int)": a constructor of an
// exception class (inherited constructors keep the base's name).
bool IsExceptionConstructor(const QString& frame) {
  static const QRegularExpression constructor(
      QStringLiteral(R"(^(?:[\w:]*::)?\w*Exception::\w*Exception\()"));
  return constructor.match(frame).hasMatch();
}

// What the system's error number behind a failed file operation tells of
// its cause: the disk's, or else none known.
RuntimeException::FailureCause CauseOfSystemError(int systemError) {
  if (IsDiskFullError(systemError)) return RuntimeException::FailureCause::kDiskFull;
  if (IsReadOnlyDiskError(systemError)) return RuntimeException::FailureCause::kReadOnlyDisk;
  if (IsDiskIOError(systemError)) return RuntimeException::FailureCause::kDiskError;
  return RuntimeException::FailureCause::kProgramError;
}

}  // namespace

QString Demangle(const char* name) {
  int status = -1;
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? QString::fromUtf8(readable.get()) : QString::fromUtf8(name);
}

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : std::runtime_error(message.toStdString()),
      m_sMessage(message),
      m_iErrorNumber(errorNumber),
      m_stack(CaptureStack()) {}

QStringList RuntimeException::Stack() const {
  QStringList frames;
  frames.reserve(qsizetype(m_stack.size()));
  for (void* address : m_stack) frames << Frame(address);
  // The first frames are those of the capture and of the exception's
  // constructors; a sanitizer may add one of its own before them.
  constexpr qsizetype kOwnFrames = 8;
  qsizetype first = 0;
  for (qsizetype i = 0; i < std::min(frames.size(), kOwnFrames); ++i) {
    if (IsExceptionConstructor(frames[i])) first = i + 1;
  }
  return frames.mid(first);
}

RuntimeException::~RuntimeException() = default;

void RuntimeException::setMessage(const QString& message) {
  m_sMessage = message;
  static_cast<std::runtime_error&>(*this) = std::runtime_error(message.toStdString());
}

ZNT_ArgumentException::ZNT_ArgumentException(const QString& message) : RuntimeException(message) {}

ZNT_ArgumentException::ZNT_ArgumentException(const QString& message, const QString& parameter)
    : RuntimeException(message), m_sParameter(parameter) {}

ZNT_NotImplementedException::ZNT_NotImplementedException(const QString& message)
    : RuntimeException(message) {}

bool RuntimeException::FailedAtTheDisk() const {
  return m_eCause == FailureCause::kDiskFull || m_eCause == FailureCause::kReadOnlyDisk ||
         m_eCause == FailureCause::kDiskError || m_eCause == FailureCause::kDiskReadFailed;
}

QString RuntimeException::Reason() const {
  return m_iSystemError != 0 ? SystemErrorText(m_iSystemError) : m_sMessage.section(QLatin1Char('\n'), 0, 0);
}

void RuntimeException::setOutcome(const QString& message, const QString& explanation) {
  m_sOutcomeMessage = message;
  m_sOutcomeExplanation = explanation;
}

void RuntimeException::setStop(const QString& headline, const QString& account, bool undidWorkInHand) {
  m_sStopHeadline = headline;
  m_sStopAccount = account;
  m_bStopUndid = undidWorkInHand;
}

ZNT_FileException::ZNT_FileException(int errorCode, const QString& message, int systemError)
    : RuntimeException(message), m_iErrorCode(errorCode) {
  setSystemError(systemError);
  setCause(CauseOfSystemError(systemError));
}

IOException::IOException(const QString& message, int errorNumber, int systemError)
    : RuntimeException(message, errorNumber) {
  setSystemError(systemError);
  setCause(CauseOfSystemError(systemError));
}

bool IsDiskFullError(int systemError) {
  return systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
}

bool IsReadOnlyDiskError(int systemError) { return systemError == EROFS; }

bool IsDiskIOError(int systemError) { return systemError == EIO; }

bool IsDiskFailureError(int systemError) {
  return IsDiskFullError(systemError) || IsReadOnlyDiskError(systemError) || IsDiskIOError(systemError);
}

QString SystemErrorText(int systemError) {
  char buffer[256];
  // The GNU form: the text may be a static one rather than the buffer.
  return QString::fromLocal8Bit(strerror_r(systemError, buffer, sizeof buffer));
}
