#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

// The lines of a run's notes (RunNotes): each a line of printable ASCII,
// its fields apart by tabs, the first its number in the file (from 0, one
// more for each line) and the last a checksum (CRC-32C) of the rest, so that a line
// whose bytes the disk lost, or that another program wrote, is told apart
// from one the program wrote.
//
//   <number> TAB <kind> [TAB <field>]... TAB <checksum> LF
namespace NoteLines {

// The most fields a line has, its number and kind among them.
constexpr int kMostFields = 12;
// The longest line: two paths of PATH_MAX bytes, each byte written as %XX,
// and room to spare.
constexpr qsizetype kMostLineBytes = 64 * 1024;

// A field of bytes: each byte outside printable ASCII, the tab and '%' as
// %XX, so that every line is printable ASCII.
QByteArray Field(QByteArrayView bytes);
// The bytes of a field that Field made (to `bytes`, when given); false
// when the field is not one it makes (a byte it would have written as
// %XX, or a '%' not followed by two upper-case hexadecimal digits). The
// notes of programs before wrote the bytes beyond ASCII as they are
// (`older`): they are taken so, as long as they are UTF-8.
bool Bytes(QByteArrayView field, QByteArray* bytes, bool older = false);
// Whether the field is printable ASCII without a '%': its bytes are the
// field itself, in either version. With `tabs`, of fields between tabs:
// whether each is.
bool Plain(QByteArrayView field, bool tabs = false);

// A number as a field, and back: decimal, "-" before a negative one, no
// leading zeros; false for anything else, or one beyond the range.
QByteArray Number(qint64 value);
bool ToNumber(QByteArrayView field, qint64 min, qint64 max, qint64* value);

// The line of that number, with its checksum, ending in LF.
QByteArray Line(qint64 number, std::initializer_list<QByteArrayView> fields);

// A line (without its LF) as the reader takes it apart.
struct Parsed {
  QByteArrayView fields[kMostFields];
  int count = 0;  // fields after the number and before the checksum: the kind first
};
// Takes the line that the bytes begin with apart when it is one Line made
// with that number: only printable ASCII and tabs up to its LF, at most
// kMostFields fields, and a checksum that holds. Its length without the
// LF; -1 when it is not such a line.
qsizetype Parse(QByteArrayView bytes, qint64 number, Parsed* parsed);
// The fields of a line that Parse took apart before: its first `most`.
void Split(QByteArrayView line, Parsed* parsed, int most = kMostFields);

}  // namespace NoteLines
