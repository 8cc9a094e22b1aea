#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>

// Routines shared by the tabs of the document tab strip: the named pictures
// they draw, the shared end outlines, fitting an icon into a box and text
// measuring.
namespace CustomTabGlobals {

// Where the tab strip gets its named pictures from. Unset, the program's
// picture resources serve; tests may hand in pictures of their own.
using PictureProvider = std::function<QImage(const QString& name)>;
void SetPictureProvider(PictureProvider provider);
// The named picture, or a null image when it is missing.
QImage Picture(const QString& name);

// The picture with its alpha taken from a grey mask (black opaque, white
// transparent). A null mask leaves the picture opaque.
QImage WithMask(const QImage& picture, const QImage& mask);
// The opacity (0-255) a grey mask gives at one of its pixels.
int MaskAlpha(QRgb maskPixel);
// Replaces the alpha of target's pixels under mask, placed at (x, y) in
// device-independent pixels, by the mask's opacity. The pixels' colours are
// kept. A mask of another pixel ratio is resampled to the target's.
void PasteMaskAlpha(QImage& target, const QImage& mask, int x, int y);

// The outlines of a tab's two ends for a facing, each built once and shared
// by every tab; nullptr for a facing other than 0 to 3.
const QImage* leftTabImg(int facing);
const QImage* rightTabImg(int facing);

// A picture's size in device-independent pixels.
int PictureWidth(const QString& name);
int PictureHeight(const QString& name);

// A new width x height picture (device-independent pixels, at the picture's
// pixel ratio) with the picture centred in it, scaled down in proportion when
// it is too large. transparent 1 makes white pixels
// transparent; transparent 0 fills the box with fillColour first when
// scaling. A null picture gives a null result.
QImage scaleToFit(const QImage& picture, int width, int height, int transparent, QRgb fillColour);

// The width of text in whole pixels in the font at the given pixel size;
// "System" means the application font.
int stringWidth(const QString& text, int size, const QString& font);

// The font named so at a pixel size; "System" is the application font and
// size 0 keeps the default size.
QFont FontFor(const QString& font, int size);

}  // namespace CustomTabGlobals
