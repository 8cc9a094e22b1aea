#pragma once

class QWidget;
class ZNT_FileException;

namespace DataFile {
class Document;
}

// Tells the user, in the framework's message dialog modal within the window
// (with the icon, a ZNT::AlertIcon), that the document's PDF file could not
// take the name its metadata calls for: clsDocumentFiles::UpdateFilename
// raised the failure. Something in the library folder in the way is told in
// the failure's own words, as an import that meets it tells it; any other
// file error with the document's title and the error.
void ShowRenameFailure(QWidget* window, int iconCode, const DataFile::Document& document,
                       const ZNT_FileException& failure);
