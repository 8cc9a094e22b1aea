#pragma once

#include <QString>
#include <QStringList>

// Reads the plain text of every page of a PDF file.
class clsPDFTextExtractor {
 public:
  // Element i is the text of page i (counted from 0); a page without text
  // gives an empty string. A file that cannot be opened raises the exception
  // of PDFViewer::OpenDocument; no partial result is returned.
  QStringList ExtractText(const QString& path);

 private:
  QStringList DocumentText(const QString& path);
};
