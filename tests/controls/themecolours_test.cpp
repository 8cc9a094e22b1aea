/*
 * Checks how qarColors turns 16-bit colour components into 8-bit QColor channels. It also checks
 * that the palette-based colours are read from the application palette at each call rather than
 * kept.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "controls/qarColors.h"

namespace {

TEST(ThemeColours, SixteenBitComponentsBecomeEightBitChannels) {
  // The expected channels fit truncating division by 257: 514 gives 2, 256 gives 0, and 65534
  // gives 254.99, which becomes 254.
  const struct {
    quint16 component;
    int channel;
  } cases[] = {{65535, 255}, {0, 0}, {514, 2}, {257, 1}, {256, 0}, {65534, 254}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(qarColors::ColorFromComponents(c.component, 0, 0), QColor(c.channel, 0, 0));
    EXPECT_EQ(qarColors::ColorFromComponents(0, c.component, 0), QColor(0, c.channel, 0));
    EXPECT_EQ(qarColors::ColorFromComponents(0, 0, c.component), QColor(0, 0, c.channel));
  }
}

TEST(ThemeColours, AskTheApplicationPaletteEveryTime) {
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 20, 30));
  palette.setColor(QPalette::Active, QPalette::Base, QColor(250, 251, 252));
  palette.setColor(QPalette::Active, QPalette::AlternateBase, QColor(230, 231, 232));
  QApplication::setPalette(palette);
  EXPECT_EQ(qarColors::iAppsHighLightColor(), QColor(10, 20, 30));
  EXPECT_EQ(qarColors::listRowColorEven(), QColor(250, 251, 252));
  EXPECT_EQ(qarColors::listRowColorOdd(), QColor(230, 231, 232));

  // Only the highlight changes here, so the next call can return the new value only if the palette
  // is read again.
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
  QApplication::setPalette(palette);
  EXPECT_EQ(qarColors::iAppsHighLightColor(), QColor(1, 2, 3));

  // A brush with no colour of the theme is black.
  EXPECT_EQ(qarColors::rawThemeColor(12345), QColor(0, 0, 0));
  // Puts back the palette taken at the start, so later tests see the original colours.
  QApplication::setPalette(saved);
}

}  // namespace
