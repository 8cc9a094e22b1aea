/*
 * Turns the frames of a recorded stack into readable lines for a bug report. Frames packed as
 * name, return codes and parameter codes separated by '%' are rewritten as declarations. Other
 * frames are kept as they are, except for the frames of program start, thread start and event
 * loops, which are dropped. ParseParams turns a run of type codes into type names.
 * CleanMangledFunction splits a packed frame, decodes both code runs and applies the marker
 * characters found in the name. CleanStack chooses, per frame, which of these paths it takes, and
 * keeps the frames' order.
 */
#include "app/ZNT_StackCleaner.h"


#include <utility>
#include <vector>

#include "foundation/Exceptions.h"

namespace ZNT_StackCleaner {
namespace {

// What the previous code letter still waits for: a size digit after i, u or f; a dimension digit
// after A; a bracketed name after o; or the end of a name to skip after a bare '<'.
enum class Pending { None, ObjectName, SignedInt, UnsignedInt, Float, Array, SkippedName };

// A non-digit where a digit is expected counts as zero, so "iX" reads as "int0".
int DigitValue(QChar c) { return c.isDigit() ? c.digitValue() : 0; }

// The packed frames of the start-up and event-loop machinery.
bool IsMachineryFrame(const QString& frame) {
  return frame == QLatin1String("_NewAppInstance") || frame == QLatin1String("_Main") ||
         frame == QLatin1String("% main");
}

// The routine of a C++ frame: the text before its parameter list or offset.
QString RoutineOf(const QString& frame) {
  qsizetype end = frame.indexOf(QLatin1Char('('));
  const qsizetype offset = frame.indexOf(QLatin1String("+0x"));
  // An offset before the parameter list ends the routine there, so "main+0x1a" gives "main", and
  // "QEventLoop::exec(int)+0x5" gives "QEventLoop::exec".
  if (end < 0 || (offset >= 0 && offset < end)) end = offset;
  return end < 0 ? frame : frame.left(end);
}

// C++ frames of the program's start, of thread starts and of the event loops,
// which say nothing about the failure.
bool IsNativeMachinery(const QString& frame) {
  static const QStringList routines = {
      QStringLiteral("main"),
      QStringLiteral("_start"),
      QStringLiteral("__libc_start_main"),
      QStringLiteral("__libc_start_call_main"),
      QStringLiteral("start_thread"),
      QStringLiteral("clone"),
      QStringLiteral("clone3"),
      QStringLiteral("QThreadPrivate::start"),
      QStringLiteral("QCoreApplication::exec"),
      QStringLiteral("QGuiApplication::exec"),
      QStringLiteral("QApplication::exec"),
      QStringLiteral("QEventLoop::exec"),
      QStringLiteral("QEventLoop::processEvents"),
      QStringLiteral("QEventDispatcherGlib::processEvents"),
      QStringLiteral("QEventDispatcherUNIX::processEvents"),
      QStringLiteral("g_main_context_iteration"),
      QStringLiteral("g_main_context_dispatch"),
      QStringLiteral("g_main_loop_run"),
  };
  // Whole routine names are compared, so a routine merely starting with "main" is kept.
  return routines.contains(RoutineOf(frame));
}

// A packed frame holds "%" and, unlike a C++ declaration (operator%), no
// parameter list.
bool IsPackedFrame(const QString& frame) {
  // "operator%(int, int)" holds a parameter list, so it is treated as a C++ frame.
  return frame.contains(QLatin1Char('%')) && !frame.contains(QLatin1Char('('));
}

}  // namespace

QStringList ParseParams(const QString& codes) {
  QStringList types;
  Pending pending = Pending::None;
  QString className;
  // Array and by-reference marks record the index the next type will take; they are applied after
  // the loop because that type is appended only later.
  std::vector<std::pair<qsizetype, int>> arrayMarks;  // position, dimensions
  std::vector<qsizetype> byRef;

  for (const QChar c : codes) {
    switch (pending) {
      case Pending::None:
        switch (c.unicode()) {
          case 'i': pending = Pending::SignedInt; break;
          case 'u': pending = Pending::UnsignedInt; break;
          case 'o': pending = Pending::ObjectName; className.clear(); break;
          case 'f': pending = Pending::Float; break;
          case 'A': pending = Pending::Array; break;
          case 'b': types << QStringLiteral("boolean"); break;
          case 's': types << QStringLiteral("string"); break;
          case 'c': types << QStringLiteral("color"); break;
          case '&': byRef.push_back(types.size()); break;
          case '<': pending = Pending::SkippedName; break;
          default: break;  // not a type code
        }
        break;
      case Pending::SignedInt:
      case Pending::UnsignedInt:
        // The digit is a size in bytes, shown in bits: "i4" gives "int32", "u2" gives "uint16".
        types << (pending == Pending::SignedInt ? QStringLiteral("int") : QStringLiteral("uint")) +
                     QString::number(8 * DigitValue(c));
        pending = Pending::None;
        break;
      case Pending::Float:
        // Any other digit after 'f' adds no type at all.
        if (c == QLatin1Char('4')) types << QStringLiteral("single");
        else if (c == QLatin1Char('8')) types << QStringLiteral("double");
        pending = Pending::None;
        break;
      case Pending::Array:
        arrayMarks.emplace_back(types.size(), DigitValue(c));
        pending = Pending::None;
        break;
      case Pending::ObjectName:
        if (c == QLatin1Char('>')) {
          types << className;
          pending = Pending::None;
        } else if (c != QLatin1Char('<')) {
          className += c;
        }
        break;
      case Pending::SkippedName:
        if (c == QLatin1Char('>')) pending = Pending::None;
        break;
    }
  }

  // Marks that point past the list name a type that could not be read.
  for (const auto& [position, dimensions] : arrayMarks) {
    if (position >= types.size()) continue;
    // A dimension count d becomes d-1 commas: "A2i4" gives "int32(,)"; a count of 1 or 0 gives
    // "()".
    types[position] += QLatin1Char('(') +
                       QString(std::max(dimensions - 1, 0), QLatin1Char(',')) +
                       QLatin1Char(')');
  }
  for (const qsizetype position : byRef) {
    // Applied after the array suffixes, so "&A1s" gives "byref string()".
    if (position < types.size()) types[position].prepend(QStringLiteral("byref "));
  }
  return types;
}

QString CleanMangledFunction(const QString& frame) {
  // An empty result tells CleanStack to drop the frame.
  if (IsMachineryFrame(frame)) return QString();
  const QStringList pieces = frame.split(QLatin1Char('%'));
  // Fewer than two '%' cannot hold name, return and parameter pieces; any pieces after the third
  // are ignored.
  if (pieces.size() < 3) return QString();

  QString name = pieces[0];
  const QStringList returned = ParseParams(pieces[1]);
  // When the return piece yields several types, the last one is taken.
  const QString returnType = returned.isEmpty() ? QString() : returned.last();
  QStringList parameters = ParseParams(pieces[2]);

  // When the name holds no '$' and the first parameter equals the name's text before its first
  // '.', that parameter is dropped: name "Doc.Save" with parameter codes "o<Doc>" gives "Sub
  // Doc.Save()".
  if (name.contains(QLatin1Char('$'))) {
    if (!parameters.isEmpty()) parameters.first().prepend(QStringLiteral("extends "));
    name.remove(QLatin1Char('$'));
  } else if (!parameters.isEmpty() &&
             parameters.first() == name.section(QLatin1Char('.'), 0, 0)) {
    parameters.removeFirst();  // the object an instance method was called on
  }
  if (name.contains(QLatin1Char('='))) {
    // Both '=' and '*' mark the last parameter; with both, it reads "paramarray assigns ...".
    if (!parameters.isEmpty()) parameters.last().prepend(QStringLiteral("assigns "));
    name.remove(QLatin1Char('='));
  }
  if (name.contains(QLatin1Char('*'))) {
    if (!parameters.isEmpty()) parameters.last().prepend(QStringLiteral("paramarray "));
    name.remove(QLatin1Char('*'));
  }

  // A return piece whose type cannot be read still marks a function.
  QString kind = pieces[1].isEmpty() ? QStringLiteral("Sub") : QStringLiteral("Function");
  if (name.contains(QLatin1Char('#'))) {
    // '#' makes the line an Event even when a return type follows.
    kind = QStringLiteral("Event");
    name.remove(QLatin1Char('#'));
  }

  QString line = kind + QLatin1Char(' ') + name;
  // Frame "Doc.Load%b%o<Doc>s" gives parameters Doc and string, drops Doc, and ends as "Function
  // Doc.Load( string ) as boolean".
  line += parameters.isEmpty() ? QStringLiteral("()")
                               : QStringLiteral("( ") + parameters.join(QStringLiteral(", ")) +
                                     QStringLiteral(" )");
  if (!returnType.isEmpty()) line += QStringLiteral(" as ") + returnType;
  return line;
}

QStringList CleanStack(const QStringList& frames) {
  QStringList lines;
  for (const QString& frame : frames) {
    // Machinery frames go this way too, so CleanMangledFunction drops them along with packed
    // frames too short to read.
    if (IsPackedFrame(frame) || IsMachineryFrame(frame)) {
      const QString line = CleanMangledFunction(frame);
      if (!line.isEmpty()) lines << line;
    } else if (!frame.isEmpty() && !IsNativeMachinery(frame)) {
      lines << frame;
    }
  }
  return lines;
}

// Cleans the frames the exception recorded.
QStringList CleanStack(const RuntimeException& error) { return CleanStack(error.Stack()); }

}  // namespace ZNT_StackCleaner
