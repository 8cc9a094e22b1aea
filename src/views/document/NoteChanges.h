#pragma once

#include <QString>

class QWidget;
class RuntimeException;

namespace DataFile {
class Document;
}

// What the two editors of a document's notes (the inspector's Notes tab and
// the reader's Notes window) share, so that neither stores over the other:
// each stores only what was typed in it, and only while the stored notes
// are still those it began from. Notes stored elsewhere in the meantime are
// newer: they are kept, and the user is told that the text typed was not
// saved. Main thread only.

// The document's notes as the library holds them now, read afresh (another
// object of the same document may have stored them); "" without a row.
QString StoredNotes(const DataFile::Document& document);

// Whether the document's row is still in the library (a document deleted
// meanwhile has none, and its id may pass to a later document).
bool DocumentRowExists(const DataFile::Document& document);

// Tells, as a caution within the window, that the notes typed `where` for
// the document were not saved because the document was deleted meanwhile.
void TellDeletedWhileTyping(QWidget* window, const DataFile::Document& document, const QString& where);

// Tells, as a caution within the window, that the notes typed `where` ("in
// the Notes window") for the document were not saved, because newer notes
// were stored elsewhere since that edit began, and that those are kept.
void TellNewerNotesKept(QWidget* window, const DataFile::Document& document, const QString& where);
