/*
 * Keeps validation messages, each paired with the control it concerns, in the order they were
 * added. The indexed getters run CheckIndex first, so an index outside 0..Count()-1 raises
 * OutOfBoundsException instead of reading past the vector.
 */
#include "database/ZNT_clsValidationErrors.h"

#include "foundation/Exceptions.h"

void ZNT_clsValidationErrors::AddError(const QString& message, QObject* control) {
  // The control is held through a QPointer, so one destroyed later reads back as null rather than
  // dangling.
  m_arprError.emplace_back(message, QPointer<QObject>(control));
}

void ZNT_clsValidationErrors::Clear() { m_arprError.clear(); }

int ZNT_clsValidationErrors::Count() const { return static_cast<int>(m_arprError.size()); }

void ZNT_clsValidationErrors::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds").arg(index));
  }
}

QObject* ZNT_clsValidationErrors::ErrorControl(int index) const {
  CheckIndex(index);
  // data() returns nullptr when no control was given or the control has since been destroyed.
  return m_arprError[static_cast<size_t>(index)].second.data();
}

QString ZNT_clsValidationErrors::ErrorMessage(int index) const {
  CheckIndex(index);
  return m_arprError[static_cast<size_t>(index)].first;
}

QStringList ZNT_clsValidationErrors::Errors() const {
  QStringList messages;
  for (const auto& entry : m_arprError) messages << entry.first;
  return messages;
}

bool ZNT_clsValidationErrors::HasErrors() const { return !m_arprError.empty(); }
