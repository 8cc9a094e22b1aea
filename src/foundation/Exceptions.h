#pragma once

#include <QString>

#include <stdexcept>

// The program's exception classes. Every exception the program raises derives
// from RuntimeException, which carries a message and an error number.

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

 private:
  QString m_sMessage;
  int m_iErrorNumber = 0;
};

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

// A file-system error, with the file error code that caused it.
class ZNT_FileException : public RuntimeException {
 public:
  ZNT_FileException(int errorCode, const QString& message);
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
  IOException(const QString& message, int errorNumber, int systemError)
      : RuntimeException(message, errorNumber), m_iSystemError(systemError) {}
  const char* TypeName() const override { return "IOException"; }
  // The system's error number; 0 when it is not known.
  int SystemError() const { return m_iSystemError; }

 private:
  int m_iSystemError = 0;
};

class UnsupportedFormatException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* TypeName() const override { return "UnsupportedFormatException"; }
};
