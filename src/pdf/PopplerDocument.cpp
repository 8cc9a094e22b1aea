#include "pdf/PopplerDocument.h"

#include <poppler-qt6.h>

#include "pdf/PopplerErrors.h"

PopplerDocument::PopplerDocument(const QByteArray& bytes) {
  PopplerErrors::Install();
  // The buffer shares the bytes and only reads them: they are not copied.
  m_oDevice.setData(bytes);
  if (m_oDevice.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) m_oDocument = Poppler::Document::load(&m_oDevice);
}

PopplerDocument::~PopplerDocument() = default;
