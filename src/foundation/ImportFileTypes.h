#pragma once

#include <QString>
#include <QStringList>

// A kind of file that the program opens or accepts in a drop.
struct FileType {
  QString Name;            // the MIME type
  QStringList Extensions;  // with the dot, matched without regard to case
  QString MacType;
  QString MacCreator;

  // Whether the file's name ends in one of the extensions.
  bool Matches(const QString& path) const;
  // The open-file dialog's filter for the type ("*.pdf *.PDF").
  QString DialogFilter() const;
};

// The file types the program imports.
namespace ImportFileTypes {

// "application/pdf", ".pdf", "PDF", "prvw".
const FileType& Pdf();

}  // namespace ImportFileTypes
