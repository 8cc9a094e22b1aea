#include "foundation/Exceptions.h"

RuntimeException::RuntimeException(const QString& message, int errorNumber)
    : std::runtime_error(message.toStdString()), m_sMessage(message), m_iErrorNumber(errorNumber) {}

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

ZNT_FileException::ZNT_FileException(int errorCode, const QString& message)
    : RuntimeException(message), m_iErrorCode(errorCode) {}
