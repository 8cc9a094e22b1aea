#pragma once

class QWidget;
class ZNT_FileException;

namespace DataFile {
class Document;
}

// Tells the user that the document's PDF file could not take the name its
// metadata calls for: clsDocumentFiles::UpdateFilenames handed over the
// failure. Something in the library folder in the way (with the caution
// icon), a full disk, one that can only be read and one that failed to
// read or write are told in the failure's own words, as wherever else they stop the work (an import too:
// AppServices::HandleUnhandledException); any other file error with the
// caution icon in the framework's message dialog modal within the window,
// with the document's title and the error.
void ShowRenameFailure(QWidget* window, const DataFile::Document& document, const ZNT_FileException& failure);
