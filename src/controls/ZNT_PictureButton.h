#pragma once

#include <QImage>
#include <QWidget>

// A self-drawn push button showing one icon, with pressed and disabled
// renditions made from it: the pressed icon is the icon darkened, the
// disabled icon the icon made half transparent. Around the icon it draws an
// optional flat grey face and a one-pixel frame; transparent and frameless,
// it shows nothing but the icon.
class ZNT_PictureButton : public QWidget {
  Q_OBJECT

 public:
  explicit ZNT_PictureButton(QWidget* parent = nullptr);

  QImage Icon() const { return m_enabledIcon; }
  // Makes the three renditions from the picture, then redraws. A null
  // picture raises NilObjectException and stores nothing.
  void setIcon(const QImage& icon);

  bool HasBorder = true;
  bool Transparent = false;

  bool Value() const { return m_value; }
  void setValue(bool value);

  // The picture the owner's layout gives the button; it becomes the icon
  // when the button opens.
  void setBackdrop(const QImage& backdrop) { m_backdrop = backdrop; }

  QImage DisabledIcon() const { return m_disabledIcon; }
  void setDisabledIcon(const QImage& icon);
  QImage PressedIcon() const { return m_pressedIcon; }
  void setPressedIcon(const QImage& icon);
  bool isPressed() const { return m_bPressed; }

  // Draws the button into a painter at its own size; active is false for a
  // disabled button or one in an inactive window.
  void Render(QPainter& g, bool active) const;

  // The renditions, as the button makes them.
  QImage MakeMaskedIcon(const QImage& icon) const;
  static QImage MakeDisabledIcon(const QImage& icon);
  static QImage MakePressedIcon(const QImage& icon);

  // The mouse steps in the button's coordinates; the Qt handlers call them.
  // Event_MouseDown answers whether the button takes the press.
  bool Event_MouseDown();
  void Event_MouseDrag(int x, int y);
  void Event_MouseUp(int x, int y);

 signals:
  void Action();
  void MouseDown();
  void MouseUp();
  void Open();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool inside(int x, int y) const;

  QImage m_backdrop;
  QImage m_enabledIcon;
  QImage m_disabledIcon;
  QImage m_pressedIcon;
  bool m_value = false;
  bool m_bPressed = false;
  bool m_pressTaken = false;
  bool m_opened = false;
  QImage m_picBuffer;
};
