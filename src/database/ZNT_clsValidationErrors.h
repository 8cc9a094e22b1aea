#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The problems found when a record's fields are tested: each a message with
// the control it concerns (may be none).
class ZNT_clsValidationErrors {
 public:
  virtual ~ZNT_clsValidationErrors() = default;

  virtual void AddError(const QString& message, QObject* control = nullptr);
  virtual void Clear();
  virtual int Count() const;
  // Raise OutOfBoundsException for an index outside 0..Count()-1.
  virtual QObject* ErrorControl(int index) const;
  virtual QString ErrorMessage(int index) const;
  // A copy of every message, in the order added.
  virtual QStringList Errors() const;
  virtual bool HasErrors() const;

 private:
  void CheckIndex(int index) const;
  std::vector<std::pair<QString, QPointer<QObject>>> m_arprError;
};
