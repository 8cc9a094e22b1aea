/*
 * Translates Linux errno values and the program's file error codes into each other and into
 * messages, and raises ZNT_FileException from them. FileErrorFromErrno folds several errno values
 * into one code. MessageForErrno undoes that folding for the message only, and falls back to
 * MessageForError for every other value. RaiseExceptionOnError takes a code that is already
 * mapped; RaiseExceptionOnErrno takes a raw errno, which it maps and keeps in the exception.
 */
#include "foundation/ZNT_FolderItemExtends.h"

#include <cerrno>

#include "foundation/Exceptions.h"

namespace ZNT_FolderItemExtends {

int FileErrorFromErrno(int e) {
  switch (e) {
    case 0:
      return kNoError;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kDestinationDoesNotExist;
    case EACCES:
    case EPERM:
    case EROFS:
      return kAccessDenied;
    case ENOMEM:
    case ENOSPC:
    case EDQUOT:
      return kNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
      return kFileInUse;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kInvalidName;
    default:
      // An errno without a case of its own, say 24, comes back as -24, which MessageForError shows
      // as "FolderItem error (-24)".
      return -e;
  }
}

QString MessageForError(int code) {
  switch (code) {
    case kDestinationDoesNotExist:
      return QStringLiteral("Destination does not exist");
    case kFileNotFound:
      return QStringLiteral("File not found");
    case kAccessDenied:
    // Both access codes read the same to the user.
    case kAccessDeniedAlt:
      return QStringLiteral("Access denied");
    case kNotEnoughMemory:
      return QStringLiteral("Not enough memory to complete operation");
    case kFileInUse:
      return QStringLiteral("File in use");
    case kInvalidName:
      return QStringLiteral("Invalid file name");
    default:
      return QStringLiteral("FolderItem error (") + QString::number(code) + QStringLiteral(")");
  }
}

QString MessageForErrno(int errnoValue) {
  // Several causes share a code that callers act on; the message names the
  // one that happened, so that a log line never tells a full disk as memory
  // or a read-only disk as a refused permission.
  switch (errnoValue) {
    case ENOSPC:
      return QStringLiteral("The disk is full");
    case EDQUOT:
      return QStringLiteral("The disk is full (your share of it is used up)");
    case EROFS:
      return QStringLiteral("The disk can only be read");
    case EIO:
      return QStringLiteral("Disk error");
    default:
      return MessageForError(FileErrorFromErrno(errnoValue));
  }
}

void RaiseExceptionOnError(int lastErrorCode) {
  if (lastErrorCode == 0) return;
  throw ZNT_FileException(lastErrorCode, MessageForError(lastErrorCode));
}

void RaiseExceptionOnErrno(int errnoValue) {
  if (errnoValue == 0) return;
  // For example, ENOSPC raises the code kNotEnoughMemory (103) with the message "The disk is
  // full", and keeps ENOSPC itself in the exception.
  throw ZNT_FileException(FileErrorFromErrno(errnoValue), MessageForErrno(errnoValue), errnoValue);
}

}  // namespace ZNT_FolderItemExtends
