#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "pdf/IPDFDocument.h"

namespace PDFViewer {

// Whether the file begins with a PDF header: its first 6 bytes are "%PDF-1",
// letter case ignored. A shorter file gives false, and so does anything that
// is neither a regular file nor a folder (a pipe, socket or device), which is
// not read. Never waits: a file that cannot be opened at once (one leased by
// another program), or cannot be opened or read at all, raises IOException
// whose ErrorNumber() is the file error code and SystemError() the errno.
bool IsPDF(const QString& path);

// Opens a PDF document; never nullptr. A file that is no PDF, is damaged,
// encrypted or has no pages raises RuntimeException
// "Unable to open file (" + file name + ")"; so does one that cannot be
// read, its SystemError() then the errno.
std::shared_ptr<IPDFDocument> OpenDocument(const QString& path);
// The same for the bytes read from the file at path, which is not read again.
std::shared_ptr<IPDFDocument> OpenDocument(const QString& path, const QByteArray& bytes);

}  // namespace PDFViewer
