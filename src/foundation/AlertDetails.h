#pragma once

#include <QString>

#include <utility>

namespace ZNT {

// An explanation for the message dialog may carry details: what is too long
// to read in the message itself (every file of a long list), shown apart in
// the dialog, where it can be read in full and copied. They follow the
// explanation after a form feed, which no message text holds.
inline QString WithDetails(const QString& explanation, const QString& details) {
  return details.isEmpty() ? explanation : explanation + QChar(u'\f') + details;
}

// The explanation and its details (empty for none).
inline std::pair<QString, QString> SplitDetails(const QString& text) {
  const qsizetype at = text.indexOf(QChar(u'\f'));
  if (at < 0) return {text, QString()};
  return {text.left(at), text.mid(at + 1)};
}

// The explanation with more words at its end, its details kept after them.
inline QString AppendToExplanation(const QString& text, const QString& more) {
  const auto [explanation, details] = SplitDetails(text);
  return WithDetails(explanation + more, details);
}

}  // namespace ZNT
