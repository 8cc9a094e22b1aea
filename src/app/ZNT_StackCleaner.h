#pragma once

#include <QString>
#include <QStringList>

class RuntimeException;

// Turns the call stack of an exception into readable lines for the bug
// report. None of these functions throws, whatever the text it is given.
//
// A frame is either a C++ frame as the exceptions record it (a demangled
// declaration, a C routine's name, or module+offset), kept as it is, or a
// routine name in the packed form "name%return codes%parameter codes",
// rewritten as a declaration ("Function App.DataFolder() as FolderItem").
namespace ZNT_StackCleaner {

// The cleaned lines of the exception's stack, in the stack's order, without
// the frames of the start-up and event-loop machinery. Empty when the
// exception carries no stack.
QStringList CleanStack(const RuntimeException& error);
QStringList CleanStack(const QStringList& frames);

// The line of one packed frame, or the empty text for a frame that is
// dropped: one of the start-up frames, or one without two "%".
//
// The name's markers: "$" makes the first parameter "extends" (an extension
// method), "=" the last one "assigns" (a property setter), "*" the last one
// "paramarray", and "#" makes the line an "Event"; otherwise it is a
// "Function" when there is a return piece and a "Sub" when there is none.
// The first parameter of an instance method (the name's first part) is left
// out. Codes that cannot be read, and markers that ask for a parameter the
// list does not have, are left out of the line.
QString CleanMangledFunction(const QString& frame);

// The type names of a run of type codes, in order: b boolean, s string,
// c color, i<d>/u<d> int/uint of 8*d bits, f4 single, f8 double,
// o<Class> the class, A<n><element> an array of n dimensions, & before a
// type byref. Other characters are skipped; so is a name in angle brackets
// that follows no "o" ("?<CGContextRef>", an enumeration's "i4<Kind>").
QStringList ParseParams(const QString& codes);

}  // namespace ZNT_StackCleaner
