/*
 * Tests ZNT_PictureButton: where its icon is drawn, the disabled and pressed renditions made from
 * the icon, the face and frame colours for each state, and the order of its mouse signals. Render
 * paints into a transparent image of the button's size, and Covered finds where a given colour
 * landed. The last test shows a backdrop turning into the icon when the button's window is shown.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "controls/ZNT_PictureButton.h"
#include "foundation/Exceptions.h"

namespace {

QImage OpaqueIcon(int size, QColor colour) {
  // RGB32 has no alpha channel, so every icon pixel is opaque and can be found by colour alone.
  QImage icon(size, size, QImage::Format_RGB32);
  icon.fill(colour);
  return icon;
}

QImage Render(const ZNT_PictureButton& button, bool active = true) {
  QImage img(button.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter g(&img);
  button.Render(g, active);
  return img;
}

// The rectangle covered by pixels of the given colour.
QRect Covered(const QImage& img, QColor colour) {
  // This starts as an empty QRect and grows to the bounding box of every matching pixel. It stays
  // empty if no pixel matches.
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == colour) r |= QRect(x, y, 1, 1);
  return r;
}

TEST(PictureButton, IconIsCentredOrPinnedTopLeft) {
  struct Case {
    int button, icon;
    QRect drawn;
  } cases[] = {{22, 16, QRect(3, 3, 16, 16)}, {21, 16, QRect(2, 2, 16, 16)}, {22, 30, QRect(0, 0, 22, 22)}};
  for (const auto& c : cases) {
    ZNT_PictureButton button;
    button.resize(c.button, c.button);
    // With no border, no frame pixel can hide the icon's edges.
    button.HasBorder = false;
    button.setIcon(OpaqueIcon(c.icon, Qt::blue));
    EXPECT_EQ(Covered(Render(button), QColor(Qt::blue)), c.drawn) << c.button << " " << c.icon;
  }
}

TEST(PictureButton, Renditions) {
  ZNT_PictureButton button;
  button.resize(22, 22);
  button.setIcon(OpaqueIcon(16, Qt::white));
  EXPECT_EQ(qAlpha(button.Icon().pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(button.DisabledIcon().pixel(5, 5)), 130);
  const int pressed = qRed(button.PressedIcon().pixel(5, 5));
  // Either of two neighbouring red values is accepted for pressed white, so a rounding difference
  // does not fail the test.
  EXPECT_TRUE(pressed == 178 || pressed == 179) << pressed;
  EXPECT_EQ(qAlpha(button.PressedIcon().pixel(5, 5)), 255);

  // Transparent corners stay transparent in every rendition.
  QImage masked(16, 16, QImage::Format_ARGB32);
  masked.fill(Qt::black);
  // Only pixel (0, 0) is fully transparent. The renditions must keep that alpha of 0, and pressed
  // black must keep a red of 0.
  masked.setPixel(0, 0, 0);
  button.setIcon(masked);
  for (const QImage& r : {button.Icon(), button.DisabledIcon(), button.PressedIcon()}) {
    EXPECT_EQ(qAlpha(r.pixel(0, 0)), 0);
  }
  EXPECT_EQ(qRed(button.PressedIcon().pixel(5, 5)), 0);
  // A null image is refused with an exception.
  EXPECT_THROW(button.setIcon(QImage()), NilObjectException);
}

TEST(PictureButton, FaceAndFrameFollowTheState) {
  ZNT_PictureButton button;
  button.resize(22, 22);
  struct Case {
    bool active, value;
    QColor frame, face;
  } cases[] = {{true, false, QColor(149, 149, 149), QColor(244, 244, 244)},
               {true, true, QColor(117, 117, 117), QColor(172, 172, 172)},
               {false, true, QColor(194, 194, 194), QColor(239, 239, 239)}};
  for (const auto& c : cases) {
    button.setValue(c.value);
    const QImage img = Render(button, c.active);
    // The frame is sampled at opposite corners, and the face well inside them. The third case is
    // pressed but in an inactive window.
    EXPECT_EQ(img.pixelColor(0, 0), c.frame);
    EXPECT_EQ(img.pixelColor(21, 21), c.frame);
    EXPECT_EQ(img.pixelColor(5, 5), c.face);
  }
  // Transparent and frameless: only the icon shows.
  button.setValue(false);
  button.Transparent = true;
  button.HasBorder = false;
  button.setIcon(OpaqueIcon(16, Qt::red));
  const QImage img = Render(button);
  // Transparent with no border: pixel (1, 1) keeps alpha 0, and only the centred 16-pixel icon,
  // covering 3 to 18, is drawn.
  EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::red));
}

TEST(PictureButton, PressReleaseEvents) {
  ZNT_PictureButton button;
  button.resize(22, 22);
  QStringList events;
  QObject::connect(&button, &ZNT_PictureButton::MouseDown, [&] { events << "down"; });
  QObject::connect(&button, &ZNT_PictureButton::Action, [&] { events << "action"; });
  QObject::connect(&button, &ZNT_PictureButton::MouseUp, [&] { events << "up"; });

  ASSERT_TRUE(button.Event_MouseDown());
  // Dragging to x 40, outside the 22-wide button, drops the pressed state. The release there then
  // emits neither Action nor MouseUp.
  button.Event_MouseDrag(40, 5);
  EXPECT_FALSE(button.isPressed());
  button.Event_MouseUp(40, 5);
  EXPECT_EQ(events, QStringList({"down"}));

  events.clear();
  button.Event_MouseDown();
  // The point (22, 22) is one past the last pixel, yet it counts as inside: Action comes before
  // MouseUp.
  button.Event_MouseUp(22, 22);
  EXPECT_EQ(events, QStringList({"down", "action", "up"}));
  EXPECT_FALSE(button.isPressed());

  events.clear();
  button.setEnabled(false);
  // A disabled button still emits MouseDown, but Event_MouseDown returns false and the button does
  // not become pressed.
  EXPECT_FALSE(button.Event_MouseDown());
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(events, QStringList({"down"}));
}

TEST(PictureButton, BackdropBecomesTheIconWhenOpened) {
  QWidget window;
  // The window owns the button, so the button is deleted along with the window.
  auto* button = new ZNT_PictureButton(&window);
  button->resize(22, 22);
  button->setBackdrop(OpaqueIcon(16, Qt::green));
  bool transparentInOpen = false;
  QObject::connect(button, &ZNT_PictureButton::Open, [&] {
    button->Transparent = true;
    button->HasBorder = false;
    // The icon is still null while Open handlers run, so the backdrop becomes the icon only after
    // them.
    transparentInOpen = button->Icon().isNull();
  });
  window.show();
  EXPECT_TRUE(transparentInOpen);
  ASSERT_FALSE(button->Icon().isNull());
  // After showing, the icon built from the backdrop is opaque, the disabled rendition has alpha
  // 130, and the pressed one has no alpha channel.
  EXPECT_EQ(qAlpha(button->Icon().pixel(3, 3)), 255);
  EXPECT_EQ(qAlpha(button->DisabledIcon().pixel(3, 3)), 130);
  EXPECT_FALSE(button->PressedIcon().hasAlphaChannel());
}

}  // namespace
