#pragma once

#include <QSize>
#include <QString>

class QPainter;

namespace DataFile {
class Document;
}  // namespace DataFile

// Draws a document as a two-line card over a list row's background: the
// title in "System", and under it, in "SmallSystem", the journal (its
// abbreviation, else its name), a blank and the publication details. Both
// lines start 3 pixels from the left and are shortened with an ellipsis to
// fit; they are white on a selected row and black otherwise.
namespace DocumentCard {

// The second line. A document without a journal record (none set, or its
// record gone) gives the blank and the publication details alone.
QString PublicationLine(DataFile::Document& document);

// Paints into g, whose origin is the row's top-left corner.
void Paint(QPainter& g, const QSize& cell, DataFile::Document& document, bool selected);
// Paints a card of any two lines the same way.
void PaintLines(QPainter& g, const QSize& cell, const QString& title, const QString& details,
                bool selected);

}  // namespace DocumentCard
