#pragma once

#include <QImage>
#include <QPointer>

#include "controls/PushCanvas.h"

class QMenu;

// A small self-drawn push button for the strip under a source list: add,
// remove or action. Its look is one of three pictures of its kind (normal,
// pressed, disabled) and optional grey border lines.
class UtilityButton : public PushCanvas {
  Q_OBJECT

 public:
  enum Kind { kAdd = 0, kRemove = 1, kAction = 2 };

  explicit UtilityButton(QWidget* parent = nullptr);

  // The picture set, read when the pictures are first loaded.
  int Type() const { return m_iType; }
  void setType(int type) { m_iType = type; }
  // The bottom line, and for the add kind the left line too (which moves its
  // picture one pixel right).
  bool HasBorder() const { return m_bHasBorder; }
  void setHasBorder(bool value) { m_bHasBorder = value; }
  // The top line, which moves the picture one pixel down.
  bool HasTopBorder() const { return m_bHasTopBorder; }
  void setHasTopBorder(bool value) { m_bHasTopBorder = value; }

  // Enables or disables the button and redraws it later.
  void SetEnabled(bool enabled);

  void Render(QPainter& g, const QSize& size) override;

  // A menu an owner may keep with the button; the button never uses it.
  QPointer<QMenu> myMenu;

 private:
  void Initialize();

  int m_iType = 0;
  bool m_bHasBorder = false;
  bool m_bHasTopBorder = false;
  bool m_bIsEnabled = false;
  QImage m_pNormal;
  QImage m_pPressed;
  QImage m_pDisabled;
};
