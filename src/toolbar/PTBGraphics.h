#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QWidget;

// A picture shared by reference between available items and laid-out buttons.
using PTBPicture = std::shared_ptr<QImage>;

// Drawing helpers of the toolbar. A QPainter stands for the graphics the
// toolbar draws into: its pen colour is the fore colour, its font the text
// font, and its device's size the size of the surface. Shapes are drawn
// without anti-aliasing, one pixel wide.
namespace PTBGraphics {

// A real position or size made whole: the fraction is dropped, toward zero.
int ToInt(double value);

// The interface font at a pixel size (the application's font).
QFont SystemFont(int pixelSize = 11);
// The font of the overflow chevron.
QFont ChevronFont();

void SetForeColor(QPainter& g, const QColor& color);
QColor ForeColor(const QPainter& g);
int SurfaceWidth(const QPainter& g);
int SurfaceHeight(const QPainter& g);

void FillRect(QPainter& g, int x, int y, int width, int height);
// The one-pixel outline of the rectangle, on its outermost pixels.
void DrawRect(QPainter& g, int x, int y, int width, int height);
// A one-pixel line that covers both end points.
void DrawLine(QPainter& g, int x1, int y1, int x2, int y2);
void Pixel(QPainter& g, int x, int y);
void DrawPicture(QPainter& g, const QImage& picture, int x, int y);

// Text measures. The height is the number of lines the text takes when
// wrapped at the given width (no wrapping at 0 or less) times the line height.
double StringWidth(const QFont& font, const QString& text);
int LineHeight(const QFont& font);
int StringHeight(const QFont& font, const QString& text, double wrapWidth);

// Draws text with its first baseline at (x, baseline). A limit above 0 wraps
// the text at that width, or, condensed, shortens it to one line with an
// ellipsis.
void DrawString(QPainter& g, const QString& text, double x, double baseline, double limit,
                bool condense);

// Breaks a caption into lines narrower than width, word by word. The first
// line is measured with a blank before its first word.
QStringList BreakCaption(const QFont& font, const QString& text, double width);

// Pictures and masks. A mask gives each pixel its opacity: a mask that has an
// alpha channel by its alpha (so a picture can stand as its own mask), a grey
// mask by 255 minus its grey (black opaque, white transparent).
int MaskOpacity(const QImage& mask, int x, int y);
// A 32-bit copy of the picture: with alpha when the picture has alpha, else
// opaque, so that a grey mask stays a grey mask.
QImage As32Bit(const QImage& picture);
// A copy of the icon whose opacity is taken from the mask where it covers it.
QImage Masked(const QImage& icon, const QImage& mask);
// A copy of the picture with a colour blended over it at the opacity of the
// given mask grey; the copy keeps the picture's own opacity.
QImage Tinted(const QImage& picture, const QColor& tint, int maskGrey);

// Kinds of embedded control that the bar places and captions differently.
// Push and bevel buttons show their own text.
bool ShowsOwnText(const QWidget* control);
bool IsCheckOrRadio(const QWidget* control);
bool IsEditField(const QWidget* control);

}  // namespace PTBGraphics
