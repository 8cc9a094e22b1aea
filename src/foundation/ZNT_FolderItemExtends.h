#pragma once

#include <QString>

// File helpers: file error codes and their exception.
namespace ZNT_FolderItemExtends {

// The program's file error codes.
enum FileError : int {
  kNoError = 0,
  kDestinationDoesNotExist = 100,
  kFileNotFound = 101,
  kAccessDenied = 102,
  kNotEnoughMemory = 103,
  kFileInUse = 104,
  kInvalidName = 105,
  kAccessDeniedAlt = -5000,
};

// Maps a Linux errno value onto the program's file error codes. Values without
// a code of their own are returned negated, so that they still read as errors.
int FileErrorFromErrno(int errnoValue);

// The message for a file error code.
QString MessageForError(int errorCode);
// The message for a system error number (errno): that of its file error
// code, but naming the cause where the code stands for several (a full
// disk, one that can only be read, a disk error).
QString MessageForErrno(int errnoValue);

// Raises ZNT_FileException for a non-zero file error code; returns quietly for 0.
void RaiseExceptionOnError(int lastErrorCode);
// The same for a system error number (errno), whose file error code it
// raises, with the number kept in the exception.
void RaiseExceptionOnErrno(int errnoValue);

}  // namespace ZNT_FolderItemExtends
