#pragma once

#include <QLineEdit>

#include <functional>

// A text field that refuses every typed key that cannot be part of a
// number: digits, the minus sign, control keys and Delete pass, and one
// decimal separator ("," or ".") in the whole text. The owner sees every
// key first and may refuse more. Text set by the program is not examined.
class CNumbersOnly : public QLineEdit {
  Q_OBJECT

 public:
  explicit CNumbersOnly(QWidget* parent = nullptr);

  // The owner's look at a key before the filter: true refuses it.
  std::function<bool(const QString& key)> KeyDown;

  // True when the text already holds a "," or a ".".
  bool CheckIfTawice() const;

  // The filter: true when the key is refused.
  bool RefusesKey(const QString& key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
