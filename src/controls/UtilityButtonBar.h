#pragma once

#include <QString>
#include <QVariant>

#include "controls/PushCanvas.h"

// The self-drawn segment that continues a strip of utility buttons: a tiled
// background, grey border lines on the sides the owner chooses, an optional
// caption, and optional push-button behaviour.
class UtilityButtonBar : public PushCanvas {
  Q_OBJECT

 public:
  explicit UtilityButtonBar(QWidget* parent = nullptr);

  QString Caption() const { return m_sCaption; }
  // Stores the caption and redraws later.
  void setCaption(const QString& caption);
  // 1: left-aligned with a 12-pixel inset and cut to fit; otherwise centred.
  int CaptionAlignment = 0;
  // A value an owner may keep with the caption; the bar never reads it.
  QVariant CaptionTag;
  bool HasTopBorder = false;
  bool HasLeftBorder = false;
  bool HasRightBorder = false;
  bool HasBottomBorder = false;
  // Whether the bar acts as a push button.
  bool IsButton = false;
  // A flag an owner may set; the bar never reads it.
  bool IsPopupButton = false;
  // The caption's font name and size (0: the font's default size).
  QString TextFont;
  int TextSize = 0;

  // Raises Action at (0, 0) when the bar is a button.
  void Push();

  void Render(QPainter& g, const QSize& size) override;

 protected:
  bool TakesPress() const override { return IsButton; }

 private:
  QString m_sCaption;
};
