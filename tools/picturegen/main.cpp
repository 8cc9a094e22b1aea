// Draws every named picture of Sheafwell as a PNG file, once as it is
// ("zoom_in.png") and once with twice the pixels each way for screens of
// twice the density ("zoom_in@2x.png"), plus the resource list that compiles
// them into the program.
//
//   picturegen <resources folder>
//
// One style throughout: flat shapes with a soft top-to-bottom gradient, a
// slate outline, rounded joins, and a small palette (blue, green, red, amber,
// slate). Icons are drawn on a 32-unit grid (16 units for list icons) and
// scaled to their pixel size. Mask pictures are grey: black opaque, white
// transparent.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "controls/PictureNames.h"

namespace {

// Palette.
const QColor kInk(0x33, 0x41, 0x55);
const QColor kInkSoft(0x64, 0x74, 0x8B);
const QColor kRule(0xCB, 0xD5, 0xE1);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kPaperShade(0xEE, 0xF2, 0xF6);
const QColor kBlue(0x3B, 0x82, 0xF6);
const QColor kBlueDark(0x1D, 0x4E, 0xD8);
const QColor kBlueLight(0x93, 0xC5, 0xFD);
const QColor kGreen(0x22, 0xC5, 0x5E);
const QColor kGreenDark(0x15, 0x80, 0x3D);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kRedDark(0xB9, 0x1C, 0x1C);
const QColor kAmber(0xFB, 0xBF, 0x24);
const QColor kAmberDark(0xB4, 0x53, 0x09);
const QColor kFolder(0xF5, 0xB0, 0x3A);
const QColor kFolderBack(0xE0, 0x93, 0x1F);
const QColor kSteel(0xB8, 0xC4, 0xD2);
const QColor kSteelLight(0xE2, 0xE8, 0xF0);
// Tab strip and bars.
const QColor kTabTop(0xFF, 0xFF, 0xFF);
const QColor kPanel(0xF1, 0xF4, 0xF7);
const QColor kEdge(0xB7, 0xC0, 0xCB);
const QColor kBarTop(0xFB, 0xFC, 0xFD);
const QColor kBarBottom(0xE6, 0xEA, 0xEF);
const QColor kBarPressedTop(0xD5, 0xDB, 0xE2);
const QColor kBarPressedBottom(0xC7, 0xCE, 0xD7);

// Runs the gradient from the top-left to the bottom-left corner of r, so the colour changes only
// with y. Stop 0 is r's top and stop 1 is its bottom. Callers may pass a box larger than the shape
// they fill, as Book does, so that several shapes share one shade.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// Round caps and joins give every outline the soft corners of the style. The width is in painter
// units, so after Draw's scaling a 1.4-unit stroke on a 32-unit, 32-pixel icon is 1.4 pixels wide,
// or 2.8 device pixels at ratio 2.
QPen Stroke(const QColor& c, double w) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The pixel ratio the pictures are drawn for: 1 for "name.png", 2 for
// "name@2x.png", which has twice the pixels each way for the same size.
qreal g_ratio = 1;

// A picture of w x h device-independent pixels at g_ratio, filled with
// `fill`; a painter on it draws in device-independent pixels.
QImage Canvas(int w, int h, const QColor& fill = Qt::transparent) {
  // The pixel size is multiplied by g_ratio, so Canvas(32, 32) gives 64 x 64 pixels when g_ratio
  // is 2. The device pixel ratio makes QPainter map the same logical coordinates onto those
  // pixels, so drawing code never looks at the ratio. g_ratio must be set before this is called.
  QImage img(QSize(w, h) * g_ratio, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(g_ratio);
  img.fill(fill);
  return img;
}

// A transparent picture of w x h pixels whose drawing uses `units` units
// across its width.
QImage Draw(int w, int h, double units, const std::function<void(QPainter&)>& draw) {
  QImage img = Canvas(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Both axes are scaled by width over units, so units stay square even in non-square pictures.
  // For example, Draw(28, 22, 28) keeps a scale of 1, and Icon(48, 32, ...) scales by 1.5.
  p.scale(w / units, w / units);
  draw(p);
  return img;
}

// A square picture of size x size pixels, with `units` units across it. Icon(128, 32, Logo) draws
// the 32-unit logo at 4 pixels per unit.
QImage Icon(int size, double units, const std::function<void(QPainter&)>& draw) {
  return Draw(size, size, units, draw);
}

// ---------------------------------------------------------------- shapes

// A sheet of paper with a folded corner and a few text lines.
void Page(QPainter& p, const QRectF& r, bool lines = true, bool fold = true) {
  // The fold is 30% of the shorter side. For QRectF(4, 2, 19, 25) it is 5.7 units. With no fold it
  // is 0, and the path then gives the top-right corner a square point.
  const double f = fold ? std::min(r.width(), r.height()) * 0.3 : 0;
  QPainterPath path;
  // The three other corners are rounded with 1-unit quadratic curves. The top-right corner is cut
  // off by the fold instead.
  path.moveTo(r.left() + 1, r.top());
  path.lineTo(r.right() - f, r.top());
  path.lineTo(r.right(), r.top() + f);
  path.lineTo(r.right(), r.bottom() - 1);
  path.quadTo(r.right(), r.bottom(), r.right() - 1, r.bottom());
  path.lineTo(r.left() + 1, r.bottom());
  path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 1);
  path.lineTo(r.left(), r.top() + 1);
  path.quadTo(r.left(), r.top(), r.left() + 1, r.top());
  p.setPen(Stroke(kInk, 1.4));
  p.setBrush(Vertical(r, kPaper, kPaperShade));
  p.drawPath(path);
  // The ear is drawn after the sheet so it lies on top, using the kInk pen already set.
  if (fold) {
    QPainterPath ear;
    ear.moveTo(r.right() - f, r.top());
    ear.lineTo(r.right() - f, r.top() + f);
    ear.lineTo(r.right(), r.top() + f);
    p.setBrush(kRule);
    p.drawPath(ear);
  }
  if (lines) {
    p.setPen(Stroke(kRule, 1.4));
    const double left = r.left() + r.width() * 0.2;
    const double right = r.right() - r.width() * 0.2;
    // The text lines start 2 units below the fold or below 20% of the height, whichever is lower.
    // They repeat every 3.2 units and stop 2.5 units above the bottom. For QRectF(4, 2, 19, 25),
    // max(5.7, 5) gives a first line at y 9.7, then 12.9, 16.1, 19.3 and 22.5, and 25.7 fails the
    // 24.5 limit. The lines span 20% in from each side, from 7.8 to 19.2.
    for (double y = r.top() + std::max(f, r.height() * 0.2) + 2; y < r.bottom() - 2.5;
         y += 3.2)
      p.drawLine(QPointF(left, y), QPointF(right, y));
  }
}

// A round badge with a glossy fill.
void Badge(QPainter& p, const QPointF& c, double r, const QColor& fill, const QColor& dark) {
  // The gradient centre is moved up and left by 0.3r and 0.4r with a radius of 1.6r. This puts a
  // highlight 18% lighter near the top-left and reaches the plain fill at the far rim.
  QRadialGradient g(c - QPointF(r * 0.3, r * 0.4), r * 1.6);
  g.setColorAt(0, fill.lighter(118));
  g.setColorAt(1, fill);
  p.setPen(Stroke(dark, 1.2));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

enum class Glyph { Up, Down, Check, Cross, Plus, Minus, Info, Exclamation };

// A white glyph centred on c, about 2r across.
void DrawGlyph(QPainter& p, Glyph glyph, const QPointF& c, double r, const QColor& color,
               double width) {
  // DrawGlyph does not save the painter. For Info and Exclamation it leaves the pen off and the
  // brush set to `color`, so later drawing must set its own pen and brush.
  p.setPen(Stroke(color, width));
  p.setBrush(Qt::NoBrush);
  const double x = c.x(), y = c.y();
  switch (glyph) {
    case Glyph::Up:
    case Glyph::Down: {
      // s flips the arrow. For Up (s = -1) the shaft runs from y+r to y-r, and the head's wings
      // meet at the tip y-r from 0.3r on the same side. Down mirrors this.
      const double s = glyph == Glyph::Up ? -1 : 1;
      p.drawLine(QPointF(x, y - s * r), QPointF(x, y + s * r));
      p.drawPolyline(QPolygonF({QPointF(x - r * 0.7, y + s * (r * 0.3)), QPointF(x, y + s * r),
                                QPointF(x + r * 0.7, y + s * (r * 0.3))}));
      break;
    }
    case Glyph::Check:
      // The tick starts at the left middle, dips to (x-0.3r, y+0.7r) and rises to the upper right
      // at (x+r, y-0.75r).
      p.drawPolyline(QPolygonF({QPointF(x - r, y), QPointF(x - r * 0.3, y + r * 0.7),
                                QPointF(x + r, y - r * 0.75)}));
      break;
    case Glyph::Cross:
      p.drawLine(QPointF(x - r, y - r), QPointF(x + r, y + r));
      p.drawLine(QPointF(x - r, y + r), QPointF(x + r, y - r));
      break;
    case Glyph::Plus:
      p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
      p.drawLine(QPointF(x, y - r), QPointF(x, y + r));
      break;
    case Glyph::Minus:
      p.drawLine(QPointF(x - r, y), QPointF(x + r, y));
      break;
    case Glyph::Info:
    case Glyph::Exclamation: {
      const bool info = glyph == Glyph::Info;
      // Info has a short stem in the lower part and its dot above. Exclamation has a long stem in
      // the upper part and its dot below. The dot is a filled disc of radius 0.6 x width, drawn
      // without an outline.
      const double top = info ? y - r * 0.15 : y - r;
      const double bottom = info ? y + r : y + r * 0.3;
      const double dot = info ? y - r * 0.75 : y + r * 0.95;
      p.drawLine(QPointF(x, top), QPointF(x, bottom));
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(x, dot), width * 0.6, width * 0.6);
      break;
    }
  }
}

void GlyphBadge(QPainter& p, const QPointF& c, double r, const QColor& fill, const QColor& dark,
                Glyph glyph) {
  Badge(p, c, r, fill, dark);
  // The glyph spans half the badge radius. Its stroke is 0.26r but never under 1.6 units: 3.38 for
  // the 13-unit badges and 1.95 for the 7.5-unit ones.
  DrawGlyph(p, glyph, c, r * 0.5, Qt::white, std::max(1.6, r * 0.26));
}

// A magnifying glass whose lens is centred on c.
void Magnifier(QPainter& p, const QPointF& c, double r, const QColor& lens, double width) {
  // dir points down and to the right, because y grows downward. The handle, 1.7 times the rim
  // width, runs from just outside the rim (r + 0.6w) to 2.1r. For zoom_in (r 9, w 2.2) it ends
  // 18.9 units from the centre, near (26.4, 26.4).
  const QPointF dir(std::cos(M_PI / 4), std::sin(M_PI / 4));
  p.setPen(Stroke(kInk, width * 1.7));
  p.drawLine(c + dir * (r + width * 0.6), c + dir * (r * 2.1));
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, lens);
  p.setPen(Stroke(kInk, width));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

void Folder(QPainter& p, const QRectF& r, bool withPage = false) {
  // The tab takes the top 20% of the height. Its rise runs from 38% to 46% of the width.
  const double tab = r.height() * 0.2;
  QPainterPath back;
  back.moveTo(r.left(), r.top() + tab);
  back.lineTo(r.left(), r.top() + 1);
  back.quadTo(r.left(), r.top(), r.left() + 1, r.top());
  back.lineTo(r.left() + r.width() * 0.38, r.top());
  back.lineTo(r.left() + r.width() * 0.46, r.top() + tab);
  back.lineTo(r.right(), r.top() + tab);
  back.lineTo(r.right(), r.bottom());
  back.lineTo(r.left(), r.bottom());
  back.closeSubpath();
  // The pen grows with the folder's width, as a fraction of a 32-unit icon, but is never under 1
  // unit. A 28-wide folder gets 1.155 and a 14-wide one gets 1.0.
  const double w = r.width() / 32.0 * 2.2;
  p.setPen(Stroke(kAmberDark, std::max(1.0, w * 0.6)));
  p.setBrush(kFolderBack);
  p.drawPath(back);
  // The page is drawn between the back and the front so the front covers its lower part. It rises
  // 18% of the height above the folder's top edge.
  if (withPage) Page(p, QRectF(r.left() + r.width() * 0.2, r.top() - r.height() * 0.18,
                               r.width() * 0.6, r.height() * 0.75), false, true);
  // The front starts 1.8 tab heights down, leaving the back's tab and upper strip visible above
  // it.
  const QRectF front(r.left(), r.top() + tab * 1.8, r.width(), r.height() - tab * 1.8);
  p.setBrush(Vertical(front, kFolder.lighter(112), kFolder));
  p.drawRoundedRect(front, 1, 1);
}

void Printer(QPainter& p) {
  // Paper going in.
  Page(p, QRectF(9, 3, 14, 11), false, false);
  // Body.
  const QRectF body(3, 11, 26, 12);
  p.setPen(Stroke(kInk, 1.4));
  p.setBrush(Vertical(body, kSteelLight, kSteel));
  p.drawRoundedRect(body, 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(24.5, 15), 1.3, 1.3);
  // Printed sheet coming out.
  const QRectF out(9, 19, 14, 10);
  p.setPen(Stroke(kInk, 1.4));
  p.setBrush(kPaper);
  p.drawRect(out);
  p.setPen(Stroke(kBlue, 1.4));
  p.drawLine(QPointF(11.5, 23), QPointF(20.5, 23));
  p.drawLine(QPointF(11.5, 26), QPointF(17.5, 26));
}

void Envelope(QPainter& p, const QRectF& r) {
  p.setPen(Stroke(kInk, 1.4));
  p.setBrush(Vertical(r, kPaper, kPaperShade));
  p.drawRoundedRect(r, 2, 2);
  p.setBrush(Qt::NoBrush);
  // The flap is a V from just inside the top corners to 1.5 units below the centre. The two light
  // lines from the bottom corners suggest the lower folds.
  p.drawPolyline(QPolygonF({r.topLeft() + QPointF(1, 1), r.center() + QPointF(0, 1.5),
                            r.topRight() + QPointF(-1, 1)}));
  p.setPen(Stroke(kRule, 1.2));
  p.drawLine(r.bottomLeft() + QPointF(2, -2), r.center() + QPointF(-3, 3));
  p.drawLine(r.bottomRight() + QPointF(-2, -2), r.center() + QPointF(3, 3));
}

void Pencil(QPainter& p, const QPointF& tip, double length, double width) {
  // The painter is moved to the tip and turned by -45 degrees, so local x runs up and to the right
  // from the tip. restore() hands the painter back unchanged.
  p.save();
  p.translate(tip);
  p.rotate(-45);
  QPainterPath body;
  body.moveTo(0, 0);
  // The body is a hexagon: a point at the tip widening over 1.1 widths, then straight to `length`.
  // A red band fills the last 0.9 widths at the far end, and a dark triangle 0.45 widths long
  // marks the point.
  body.lineTo(width * 1.1, -width / 2);
  body.lineTo(length, -width / 2);
  body.lineTo(length, width / 2);
  body.lineTo(width * 1.1, width / 2);
  body.closeSubpath();
  p.setPen(Stroke(kInk, 1.2));
  p.setBrush(kAmber);
  p.drawPath(body);
  p.setBrush(kRed);
  p.drawRect(QRectF(length - width * 0.9, -width / 2, width * 0.9, width));
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(width * 0.45, -width * 0.22),
                           QPointF(width * 0.45, width * 0.22)}));
  p.restore();
}

void Book(QPainter& p) {
  // side -1 and 1 mirror one leaf about x 16. Both leaves use the same gradient box, so their
  // shading matches.
  for (int side : {-1, 1}) {
    QPainterPath leaf;
    leaf.moveTo(16, 9);
    leaf.quadTo(16 + side * 7, 5, 16 + side * 14, 7);
    leaf.lineTo(16 + side * 14, 25);
    leaf.quadTo(16 + side * 7, 23, 16, 27);
    leaf.closeSubpath();
    p.setPen(Stroke(kInk, 1.4));
    p.setBrush(Vertical(QRectF(2, 5, 28, 22), kPaper, kPaperShade));
    p.drawPath(leaf);
    p.setPen(Stroke(kRule, 1.3));
    for (int i = 0; i < 4; ++i) {
      const double y = 11.5 + i * 3.3;
      p.drawLine(QPointF(16 + side * 3, y), QPointF(16 + side * 11, y - 0.8));
    }
  }
  // The spine is drawn last so it covers the inner edges of both leaves.
  p.setPen(Stroke(kBlueDark, 1.6));
  p.drawLine(QPointF(16, 9), QPointF(16, 27));
}

// A filing cabinet in 16 units; `open` pulls the top drawer out.
void Cabinet(QPainter& p, bool open) {
  // In 16 units the body is 11 x 14 and divided at y 8. The lower handle is always drawn, and the
  // upper one only when closed.
  const QRectF body(2.5, 1, 11, 14);
  p.setPen(Stroke(kInk, 1.0));
  p.setBrush(Vertical(body, kSteelLight, kSteel));
  p.drawRoundedRect(body, 1.2, 1.2);
  p.setPen(Stroke(kInkSoft, 0.9));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
  p.setPen(Stroke(kInk, 1.2));
  p.drawLine(QPointF(6.5, 11.5), QPointF(9.5, 11.5));
  if (!open) {
    p.drawLine(QPointF(6.5, 4.5), QPointF(9.5, 4.5));
    return;
  }
  // The drawer, pulled towards the viewer, with a sheet in it.
  p.setPen(Stroke(kInk, 1.0));
  p.setBrush(kPaper);
  // The sheet is drawn before the drawer, which covers all of it but the top 3 units (0.5 to 3.5).
  // The drawer is 1 unit wider than the body on each side, so it looks pulled forward.
  p.drawRect(QRectF(4.5, 0.5, 7, 5));
  const QRectF drawer(1.5, 3.5, 13, 5);
  p.setBrush(Vertical(drawer, kBlueLight, kBlue));
  p.drawRoundedRect(drawer, 1, 1);
  p.setPen(Stroke(Qt::white, 1.2));
  p.drawLine(QPointF(6.5, 6), QPointF(9.5, 6));
}

void Person(QPainter& p, const QPointF& head, double s, const QColor& fill) {
  p.setPen(Stroke(kInk, 0.9));
  // `s` scales the figure. The gradient box covers the body region below the head.
  p.setBrush(Vertical(QRectF(head.x() - 4 * s, head.y() + 2 * s, 8 * s, 7 * s),
                      fill.lighter(125), fill));
  QPainterPath body;
  // The body is a closed cubic hump between the shoulders at 8.5s below the head centre. The head
  // is drawn after it so the face covers the neck.
  body.moveTo(head.x() - 4.2 * s, head.y() + 8.5 * s);
  body.cubicTo(head.x() - 4.2 * s, head.y() + 3 * s, head.x() + 4.2 * s, head.y() + 3 * s,
               head.x() + 4.2 * s, head.y() + 8.5 * s);
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(QColor(0xFC, 0xDF, 0xC4));
  p.drawEllipse(head, 2.3 * s, 2.3 * s);
}

void Globe(QPainter& p, const QPointF& c, double r) {
  Badge(p, c, r, kBlue, kBlueDark);
  // The white lines are at least 0.8 units wide. They are one meridian ellipse, an equator and an
  // axis, each kept 5% inside the rim.
  p.setPen(Stroke(Qt::white, std::max(0.8, r * 0.14)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r * 0.45, r * 0.95);
  p.drawLine(c - QPointF(r * 0.95, 0), c + QPointF(r * 0.95, 0));
  p.drawLine(c - QPointF(0, r * 0.95), c + QPointF(0, r * 0.95));
}

// The program's mark: three fanned sheets bound by a band, on a blue tile.
void Logo(QPainter& p) {
  const QRectF tile(2, 2, 28, 28);
  p.setPen(Qt::NoPen);
  p.setBrush(Vertical(tile, kBlue.lighter(110), kBlueDark));
  p.drawRoundedRect(tile, 6.5, 6.5);
  // Each sheet is turned about (16, 27), its bottom centre, so the three fan from one point. The
  // upright sheet comes last and lies on top. save and restore keep the turns from adding up.
  for (double angle : {-14.0, 14.0, 0.0}) {
    p.save();
    p.translate(16, 27);
    p.rotate(angle);
    p.translate(-16, -27);
    Page(p, QRectF(10.5, 6, 11, 16), true, true);
    p.restore();
  }
  // The band is drawn after the sheets so it binds all three.
  p.setPen(Stroke(kAmberDark, 0.8));
  p.setBrush(Vertical(QRectF(8, 17, 16, 4), kAmber.lighter(110), kAmber));
  p.drawRoundedRect(QRectF(8.5, 17.5, 15, 3.6), 1.2, 1.2);
}

// A rounded capsule border (the search field) drawn over a wider box and
// clipped to the picture.
void Capsule(QPainter& p, const QRectF& box) {
  // A corner radius of half the height gives fully round ends. Callers shift the 200-unit box so
  // that only its left end, its middle or its right end falls inside the picture.
  p.setPen(Stroke(kEdge, 1.0));
  p.setBrush(Vertical(box, QColor(0xF6, 0xF8, 0xFA), kPaper));
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// Flat bar of the utility buttons: a soft gradient and an edge at the top.
void BarBackground(QPainter& p, const QRectF& r, bool pressed, bool rightEdge) {
  p.setPen(Qt::NoPen);
  p.setBrush(pressed ? Vertical(r, kBarPressedTop, kBarPressedBottom)
                     : Vertical(r, kBarTop, kBarBottom));
  p.drawRect(r);
  // The top edge sits at y 0.5, so a 1-unit pen covers exactly the first pixel row. The right edge
  // is left off for repeat tiles so they join without seams.
  p.setPen(QPen(kEdge, 1));
  p.drawLine(QPointF(r.left(), 0.5), QPointF(r.right(), 0.5));
  if (rightEdge) p.drawLine(QPointF(r.right() - 0.5, 0), QPointF(r.right() - 0.5, r.bottom()));
}

void Gear(QPainter& p, const QPointF& c, double r, const QColor& color) {
  QPainterPath gear;
  const int teeth = 8;
  // There are 16 corners: even i on the tip circle r and odd i on the root circle 0.72r. Each
  // spans pi/8 radians centred on i*pi/8, and the joining lines form the tooth flanks. For r 5.5
  // the root is 3.96 and the hole 1.76.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a = M_PI * i / teeth;
    const double rr = (i % 2 == 0) ? r : r * 0.72;
    const double a0 = a - M_PI / teeth / 2, a1 = a + M_PI / teeth / 2;
    const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * rr;
    const QPointF p1 = c + QPointF(std::cos(a1), std::sin(a1)) * rr;
    if (i == 0) gear.moveTo(p0); else gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(c, r * 0.32, r * 0.32);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Subtracting the hole leaves it transparent, so the bar shows through instead of a painted
  // disc.
  p.drawPath(gear.subtracted(hole));
}

// ---------------------------------------------------------------- tab strip

constexpr int kTabHeight = 24;
// End pieces are 10 wide and 24 high. The background and separator tiles are 8 wide.
constexpr int kTabEnd = 10;

// The inside of a tab's left end in a kTabEnd x kTabHeight box: a slanted
// side that rounds into the top edge.
QPainterPath LeftEndShape() {
  QPainterPath path;
  // The shape starts at the bottom-left, curves up the slant and meets the top at y 0.5, which
  // centres a 1-pixel edge on the first row. It then runs to x 11 and y 25, past the box, so the
  // fill covers the right and bottom edges without antialiased seams.
  path.moveTo(0, kTabHeight);
  path.cubicTo(2.5, kTabHeight, 3.2, kTabHeight - 2, 3.8, kTabHeight - 5);
  path.lineTo(6.2, 4.5);
  path.cubicTo(6.8, 1.8, 8, 0.5, kTabEnd, 0.5);
  path.lineTo(kTabEnd + 1, 0.5);
  path.lineTo(kTabEnd + 1, kTabHeight + 1);
  path.closeSubpath();
  return path;
}

QPainterPath LeftEndEdge() {
  QPainterPath path;
  // This follows the same curve as LeftEndShape, open and starting half a unit up so the stroke
  // lies inside the last row. It ends at x 11, outside the box, so the stroke leaves the right
  // edge with no end cap in view.
  path.moveTo(0, kTabHeight - 0.5);
  path.cubicTo(2.5, kTabHeight - 0.5, 3.2, kTabHeight - 2, 3.8, kTabHeight - 5);
  path.lineTo(6.2, 4.5);
  path.cubicTo(6.8, 1.8, 8, 0.5, kTabEnd + 1, 0.5);
  return path;
}

// Converts to 8-bit grey and drops alpha. That is why every mask canvas starts white, meaning
// transparent, rather than clear.
QImage Grey(const QImage& img) { return img.convertToFormat(QImage::Format_Grayscale8); }

// A grey mask: white, with `shape` filled (or stroked) in black.
QImage MaskOf(int w, int h, const QPainterPath& shape, double strokeWidth = 0) {
  QImage img = Canvas(w, h, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (strokeWidth > 0) {
    // Flat caps keep the stroke from bulging past the path's ends.
    p.setPen(QPen(Qt::black, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
  }
  p.drawPath(shape);
  // The painter is ended before the image is converted, so all drawing is finished first.
  p.end();
  return Grey(img);
}

QImage TabEndMask() { return MaskOf(kTabEnd, kTabHeight, LeftEndShape()); }
QImage TabOutlineMask() { return MaskOf(kTabEnd, kTabHeight, LeftEndEdge(), 1.2); }

QImage TabOutline() {
  // The end outline is drawn over the panel colour rather than clear, so its pixels carry the
  // tab's fill as well.
  QImage img = Canvas(kTabEnd, kTabHeight, kPanel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kEdge, 1.2));
  p.drawPath(LeftEndEdge());
  return img;
}

QImage TabBackground() {
  QImage img = Canvas(8, kTabHeight);
  QPainter p(&img);
  const QRectF all(0, 0, 8, kTabHeight);
  // The tile fades from white at the top to kPanel at the bottom, so it meets the separator's
  // panel colour. The first row is then painted as the edge line.
  p.fillRect(all, Vertical(all, kTabTop, kPanel));
  p.fillRect(QRectF(0, 0, 8, 1), kEdge);
  return img;
}

// The base line next to the panel: an edge line, then the panel colour.
QImage TabSeparator(bool topMost) {
  // The topmost variant has no edge line, so it is a plain panel-colour tile.
  QImage img = Canvas(8, 3, kPanel);
  if (!topMost) {
    QPainter p(&img);
    p.fillRect(QRectF(0, 0, 8, 1), kEdge);
  }
  return img;
}

// The three masks of a small tab button: the glyph alone; glyph and a light
// disc under the mouse; glyph and the full disc when pressed.
QImage ButtonMask(const QPainterPath& glyph, int discAlpha) {
  QImage img = Canvas(16, 16, Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (discAlpha > 0) {
    p.setPen(Qt::NoPen);
    // Mask grey is 255 minus discAlpha, so 150 gives grey 105 (partly opaque) and 255 gives black
    // (opaque). 0 skips the disc. The disc is inset 0.5 so its 15-unit diameter leaves room for
    // antialiasing inside 16 pixels.
    p.setBrush(QColor(255 - discAlpha, 255 - discAlpha, 255 - discAlpha));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  }
  p.setPen(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glyph);
  p.end();
  return Grey(img);
}

QImage ButtonData(const QPainterPath& glyph) {
  // The colour picture the masks cut from uses the same disc and glyph geometry, so each mask
  // reveals exactly the parts it keeps.
  QImage img = Canvas(16, 16, kPanel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kRule);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(QPen(kInk, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glyph);
  return img;
}

QPainterPath CloseGlyph() {
  QPainterPath path;
  // Two diagonals from 5 to 11 make an X centred on (8, 8).
  path.moveTo(5, 5);
  path.lineTo(11, 11);
  path.moveTo(11, 5);
  path.lineTo(5, 11);
  return path;
}

QPainterPath MoreGlyph() {
  QPainterPath path;
  // Two open chevrons, each 3 wide and starting 4 apart, make a double right-pointing mark centred
  // in the 16-unit box.
  for (double x : {4.5, 8.5}) {
    path.moveTo(x, 4.5);
    path.lineTo(x + 3, 8);
    path.lineTo(x, 11.5);
  }
  return path;
}

QImage Mirrored(const QImage& img, bool horizontal, bool vertical) {
  return img.mirrored(horizontal, vertical);
}

QImage Rotated(const QImage& img, double degrees) {
  // A 90-degree turn swaps width and height, so a 10 x 24 tab end becomes 24 x 10. The result is
  // converted back to grey when the source was grey, so turned masks stay masks.
  QImage out = img.transformed(QTransform().rotate(degrees));
  return img.format() == QImage::Format_Grayscale8 ? Grey(out) : out;
}

// ---------------------------------------------------------------- the set

using Maker = std::function<QImage()>;

// Maps each picture name to a function that draws it on demand. Nothing is drawn here: main calls
// each function once per pixel ratio after setting g_ratio.
std::map<QString, Maker> Makers() {
  std::map<QString, Maker> m;

  // Tab strip.
  m["closeBoxData"] = [] { return ButtonData(CloseGlyph()); };
  m["closeBoxMask"] = [] { return ButtonMask(CloseGlyph(), 0); };
  m["closeBoxMaskOver"] = [] { return ButtonMask(CloseGlyph(), 150); };
  m["closeBoxMaskClicked"] = [] { return ButtonMask(CloseGlyph(), 255); };
  m["moreTabsData"] = [] { return ButtonData(MoreGlyph()); };
  m["moreTabsMask"] = [] { return ButtonMask(MoreGlyph(), 0); };
  m["moreTabsMaskOver"] = [] { return ButtonMask(MoreGlyph(), 150); };
  m["moreTabsMaskClicked"] = [] { return ButtonMask(MoreGlyph(), 255); };
  m["leftTabMask"] = [] { return TabEndMask(); };
  // The right end is the left end mirrored sideways. The S forms are flipped top to bottom, and
  // the E and W forms are turned +90 and -90 degrees, with right ends mirrored before turning.
  m["rightTabMask"] = [] { return Mirrored(TabEndMask(), true, false); };
  m["leftTabMaskS"] = [] { return Mirrored(TabEndMask(), false, true); };
  m["rightTabMaskS"] = [] { return Mirrored(TabEndMask(), true, true); };
  m["leftTabMaskE"] = [] { return Rotated(TabEndMask(), 90); };
  m["rightTabMaskE"] = [] { return Rotated(Mirrored(TabEndMask(), true, false), 90); };
  m["leftTabMaskW"] = [] { return Rotated(TabEndMask(), -90); };
  m["rightTabMaskW"] = [] { return Rotated(Mirrored(TabEndMask(), true, false), -90); };
  m["leftTabOutline"] = [] { return TabOutline(); };
  m["leftTabOutlineMask"] = [] { return TabOutlineMask(); };
  m["rightTabOutline"] = [] { return Mirrored(TabOutline(), true, false); };
  m["rightTabOutlineMask"] = [] { return Mirrored(TabOutlineMask(), true, false); };
  m["leftTabOutlineS"] = [] { return Mirrored(TabOutline(), false, true); };
  m["leftTabOutlineMaskS"] = [] { return Mirrored(TabOutlineMask(), false, true); };
  m["rightTabOutlineS"] = [] { return Mirrored(TabOutline(), true, true); };
  m["rightTabOutlineMaskS"] = [] { return Mirrored(TabOutlineMask(), true, true); };
  m["tabBackground"] = [] { return TabBackground(); };
  m["tabBackgroundS"] = [] { return Mirrored(TabBackground(), false, true); };
  m["tabSeparator"] = [] { return TabSeparator(false); };
  m["tabSeparatorS"] = [] { return Mirrored(TabSeparator(false), false, true); };
  // Turning the 8 x 3 tile gives a 3 x 8 tile for strips laid out vertically.
  m["tabSeparatorE"] = [] { return Rotated(TabSeparator(false), 90); };
  m["tabSeparatorW"] = [] { return Rotated(TabSeparator(false), -90); };
  m["tabTopMostSeparator"] = [] { return TabSeparator(true); };
  // The topmost tile is a single flat colour, so a flipped copy would be identical and none is
  // made.
  m["tabTopMostSeparatorS"] = [] { return TabSeparator(true); };
  m["tabTopMostSeparatorE"] = [] { return Rotated(TabSeparator(true), 90); };
  m["tabTopMostSeparatorW"] = [] { return Rotated(TabSeparator(true), -90); };

  // Toolbar icons.
  m["arrow_up_blue"] = [] {
    // 32 units over 32 pixels: one unit is one pixel at ratio 1.
    return Icon(32, 32, [](QPainter& p) {
      GlyphBadge(p, {16, 16}, 13, kBlue, kBlueDark, Glyph::Up);
    });
  };
  m["arrow_down_blue"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      GlyphBadge(p, {16, 16}, 13, kBlue, kBlueDark, Glyph::Down);
    });
  };
  m["document_up"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      // The badge's centre sits on the page's bottom-right corner (23, 27 edge), so it overlaps
      // the sheet.
      Page(p, QRectF(4, 2, 19, 25));
      GlyphBadge(p, {23, 23}, 7.5, kBlue, kBlueDark, Glyph::Up);
    });
  };
  m["document_down"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Page(p, QRectF(4, 2, 19, 25));
      GlyphBadge(p, {23, 23}, 7.5, kBlue, kBlueDark, Glyph::Down);
    });
  };
  m["singlePage"] = [] {
    return Icon(32, 32, [](QPainter& p) { Page(p, QRectF(8, 3, 16, 26)); });
  };
  m["twoUpPage"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Page(p, QRectF(2.5, 6, 12.5, 20), true, false);
      Page(p, QRectF(17, 6, 12.5, 20), true, false);
    });
  };
  m["zoom_in"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Magnifier(p, {13, 13}, 9, kBlueLight, 2.2);
      DrawGlyph(p, Glyph::Plus, {13, 13}, 4.5, kBlueDark, 2.4);
    });
  };
  m["zoom_out"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Magnifier(p, {13, 13}, 9, kBlueLight, 2.2);
      DrawGlyph(p, Glyph::Minus, {13, 13}, 4.5, kBlueDark, 2.4);
    });
  };
  m["view_1_1"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Page(p, QRectF(10, 7, 12, 18), true, false);
      p.setPen(Stroke(kBlue, 2.4));
      p.setBrush(Qt::NoBrush);
      // Each tuple is a corner and the inward directions of its two 6-unit arms. For example, (29,
      // 3) with dx -1 and dy 1 draws (29, 9) to (29, 3) to (23, 3).
      for (const auto& [c, dx, dy] :
           {std::tuple{QPointF(3, 3), 1, 1}, std::tuple{QPointF(29, 3), -1, 1},
            std::tuple{QPointF(3, 29), 1, -1}, std::tuple{QPointF(29, 29), -1, -1}})
        p.drawPolyline(QPolygonF({c + QPointF(0, dy * 6), c, c + QPointF(dx * 6, 0)}));
    });
  };
  m["monitor"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      p.setPen(Stroke(kInk, 1.4));
      // The stand is drawn before the frame so the frame covers its top.
      p.setBrush(Vertical(QRectF(11, 23, 10, 6), kSteelLight, kSteel));
      p.drawPolygon(QPolygonF({QPointF(13, 23), QPointF(19, 23), QPointF(20, 27), QPointF(12, 27)}));
      p.drawRoundedRect(QRectF(8, 26.5, 16, 2.5), 1.2, 1.2);
      const QRectF frame(2, 4, 28, 20);
      p.setBrush(kInk);
      p.drawRoundedRect(frame, 2.5, 2.5);
      const QRectF screen = frame.adjusted(2, 2, -2, -2);
      p.setPen(Qt::NoPen);
      p.setBrush(Vertical(screen, kBlueLight, kBlue));
      p.drawRect(screen);
      // White at alpha 70 over the left part of the screen acts as a glare.
      p.setBrush(QColor(255, 255, 255, 70));
      p.drawPolygon(QPolygonF({screen.topLeft(), screen.topLeft() + QPointF(14, 0),
                               screen.topLeft() + QPointF(6, 16), screen.bottomLeft()}));
    });
  };
  m["window_earth"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      const QRectF w(2, 3, 25, 21);
      p.setPen(Stroke(kInk, 1.4));
      p.setBrush(kPaper);
      p.drawRoundedRect(w, 2, 2);
      p.setPen(Qt::NoPen);
      // The title bar is inset 0.7 so the window's outline stays visible around it.
      p.setBrush(Vertical(QRectF(2.7, 3.7, 23.6, 4.5), kBlueLight, kBlue));
      p.drawRect(QRectF(2.7, 3.7, 23.6, 4.5));
      p.setPen(Stroke(kRule, 1.4));
      for (double y : {12.0, 15.5, 19.0}) p.drawLine(QPointF(6, y), QPointF(16, y));
      Globe(p, {23, 23}, 7.5);
    });
  };
  m["mail2"] = [] {
    return Icon(32, 32, [](QPainter& p) { Envelope(p, QRectF(3, 7, 26, 18)); });
  };
  // Printer draws on the fixed 32-unit grid, so it is passed as it is.
  m["printer3"] = [] { return Icon(32, 32, Printer); };
  m["folder_document"] = [] {
    return Icon(32, 32, [](QPainter& p) { Folder(p, QRectF(2, 8, 28, 21), true); });
  };
  m["document_ok"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Page(p, QRectF(4, 2, 19, 25));
      GlyphBadge(p, {23, 23}, 7.5, kGreen, kGreenDark, Glyph::Check);
    });
  };
  m["picCancel"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      GlyphBadge(p, {16, 16}, 13, kRed, kRedDark, Glyph::Cross);
    });
  };
  m["picExit"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      // A door frame, the door ajar, and an arrow leaving.
      p.setPen(Stroke(kInk, 1.4));
      p.setBrush(kPaperShade);
      p.drawRoundedRect(QRectF(4, 3, 16, 26), 1.5, 1.5);
      p.setBrush(Vertical(QRectF(4, 3, 12, 26), kSteelLight, kSteel));
      // The door's free edge reaches y 31, below the frame's bottom at 29, so it looks swung
      // toward the viewer.
      p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(14, 6), QPointF(14, 31), QPointF(4, 29)}));
      p.setBrush(kInk);
      p.drawEllipse(QPointF(12, 17), 0.9, 0.9);
      // The arrow shaft is drawn wide and dark, then narrow and green on top, which gives it an
      // outline. The head gets only the green pass.
      p.setPen(Stroke(kGreenDark, 3.2));
      p.drawLine(QPointF(18, 16), QPointF(28, 16));
      p.setPen(Stroke(kGreen, 2.2));
      p.drawLine(QPointF(18, 16), QPointF(28, 16));
      p.drawPolyline(QPolygonF({QPointF(24, 12), QPointF(28, 16), QPointF(24, 20)}));
    });
  };
  m["singlePageMode"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      Page(p, QRectF(9, 4, 14, 22));
      p.setPen(Stroke(kBlue, 2.2));
      p.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(2, 15), QPointF(5, 19)}));
      p.drawPolyline(QPolygonF({QPointF(27, 11), QPointF(30, 15), QPointF(27, 19)}));
    });
  };
  m["continuousPageMode"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      // The sheets run past the top and bottom of the 32-unit grid, and the picture's edges crop
      // them.
      Page(p, QRectF(5, -9, 16, 20), true, false);
      Page(p, QRectF(5, 14, 16, 22), true, false);
      p.setPen(Stroke(kBlue, 2.2));
      p.drawLine(QPointF(26.5, 8), QPointF(26.5, 24));
      p.drawPolyline(QPolygonF({QPointF(23.5, 20.5), QPointF(26.5, 24), QPointF(29.5, 20.5)}));
    });
  };
  m["information"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      GlyphBadge(p, {16, 16}, 13, kBlue, kBlueDark, Glyph::Info);
    });
  };
  m["document_notebook"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      const QRectF pad(6, 3, 19, 26);
      p.setPen(Stroke(kInk, 1.4));
      p.setBrush(Vertical(pad, QColor(0xFF, 0xF7, 0xD6), QColor(0xFD, 0xE8, 0x9A)));
      p.drawRoundedRect(pad, 2, 2);
      p.setPen(Stroke(QColor(0xE6, 0xC4, 0x5C), 1.2));
      // Ruled lines fall at 9, 12.5, 16, 19.5, 23 and 26.5. Rings fall at 6, 10.5, 15, 19.5 and
      // 24.
      for (double y = 9; y < 27; y += 3.5) p.drawLine(QPointF(10, y), QPointF(22, y));
      p.setPen(Stroke(kInk, 1.4));
      p.setBrush(kSteelLight);
      for (double y = 6; y < 28; y += 4.5) p.drawEllipse(QPointF(6, y), 1.6, 1.6);
      // With the -45 degree turn, a 17-unit pencil from (15, 25) ends near (27, 13).
      Pencil(p, QPointF(15, 25), 17, 4);
    });
  };

  // List cells.
  m["signal_flag_yellow"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      p.setPen(Stroke(kInk, 1.4));
      // The pole is drawn first. The flag's two cubic edges give it a wave, and it is outlined in
      // dark amber.
      p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 15));
      QPainterPath flag;
      flag.moveTo(4, 2);
      flag.cubicTo(7, 0.5, 9, 3.5, 14, 2);
      flag.lineTo(14, 9);
      flag.cubicTo(9, 10.5, 7, 7.5, 4, 9);
      flag.closeSubpath();
      p.setPen(Stroke(kAmberDark, 1.0));
      p.setBrush(Vertical(QRectF(4, 1, 10, 9), kAmber.lighter(115), kAmber));
      p.drawPath(flag);
    });
  };
  m["check"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      // As with the exit arrow, a wide dark tick under a narrow green one makes an outline.
      DrawGlyph(p, Glyph::Check, {8, 8.5}, 5.5, kGreenDark, 3.2);
      DrawGlyph(p, Glyph::Check, {8, 8.5}, 5.5, kGreen, 1.8);
    });
  };

  // Utility buttons (28 x 22) and their bar tile.
  struct Utility {
    const char* stem;
    // Selects the glyph: 2 draws the gear with a small down triangle, and 0 and 1 draw plus and
    // minus.
    int kind;  // 0 add, 1 remove, 2 action
  };
  // 3 stems times 3 states give nine names, such as "borderlessAddImage",
  // "borderlessRemovePressed" and "borderlessActionImageDisabled".
  for (const Utility u : {Utility{"Add", 0}, Utility{"Remove", 1}, Utility{"Action", 2}}) {
    for (int state = 0; state < 3; ++state) {  // normal, pressed, disabled
      const QString name = QString("borderless%1%2")
                               .arg(u.stem)
                               .arg(state == 0 ? "Image" : state == 1 ? "Pressed" : "ImageDisabled");
      // u and state are captured by value, so each stored lambda keeps its own pair after the
      // loops end.
      m[name] = [u, state] {
        return Draw(28, 22, 28, [u, state](QPainter& p) {
          // Draw(28, 22, 28) keeps 1 unit per pixel. Only state 1 uses the pressed gradient.
          BarBackground(p, QRectF(0, 0, 28, 22), state == 1, true);
          QColor ink = kInk;
          // Disabled pictures draw the same glyph at alpha 80 of 255.
          if (state == 2) ink.setAlpha(80);
          const QPointF c(13.5, 11.5);
          if (u.kind == 2) {
            // The gear is moved 2 units left to make room for the menu triangle at x 18.5 to 23.5.
            Gear(p, c - QPointF(2, 0), 5.5, ink);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(18.5, 11), QPointF(23.5, 11), QPointF(21, 14)}));
          } else {
            DrawGlyph(p, u.kind == 0 ? Glyph::Plus : Glyph::Minus, c, 4.5, ink, 1.8);
          }
        });
      };
    }
  }
  m["borderlessRepeat"] = [] {
    // This 4-pixel tile has no right edge, so copies placed side by side form a continuous bar.
    return Draw(4, 22, 4, [](QPainter& p) { BarBackground(p, QRectF(0, 0, 4, 22), false, false); });
  };
  m["borderlessRepeatPressed"] = [] {
    return Draw(4, 22, 4, [](QPainter& p) { BarBackground(p, QRectF(0, 0, 4, 22), true, false); });
  };

  // Search field border, 22 high.
  const QRectF wide(0.5, 0.5, 200, 21);
  // The caps are 23 (left) and 22 (right) pixels wide, as the field lays them out.
  m["picRoundLeft"] = [wide] {
    return Draw(23, 22, 23, [wide](QPainter& p) {
      Capsule(p, wide);
      // In the left cap the capsule's round left end shows, with the magnifier inside it.
      Magnifier(p, {11.5, 10}, 3.6, kSteelLight, 1.3);
    });
  };
  m["picRoundLeftWithArrow"] = [wide] {
    return Draw(23, 22, 23, [wide](QPainter& p) {
      Capsule(p, wide);
      Magnifier(p, {9, 10}, 3.4, kSteelLight, 1.3);
      p.setPen(Qt::NoPen);
      p.setBrush(kInkSoft);
      p.drawPolygon(QPolygonF({QPointF(15, 10.5), QPointF(20, 10.5), QPointF(17.5, 13.5)}));
    });
  };
  m["picRoundMiddle"] = [wide] {
    // Shifted 100 left, the box spans x -99.5 to 100.5, so the 4-pixel tile shows only the
    // straight top and bottom edges.
    return Draw(4, 22, 4, [wide](QPainter& p) { Capsule(p, wide.translated(-100, 0)); });
  };
  m["picRoundRight"] = [wide] {
    // Shifted 179 left, the box's right end falls at x 21.5, just inside the 22-pixel cap.
    return Draw(22, 22, 22, [wide](QPainter& p) { Capsule(p, wide.translated(-200 + 21, 0)); });
  };
  for (const auto& [name, disc] : {std::pair{"picRoundRightClose", kSteel},
                                   std::pair{"picRoundRightPressed", kInkSoft}}) {
    // The structured binding is copied into a plain local so the lambdas capture an ordinary
    // variable.
    const QColor discColor = disc;
    // The two right caps differ only in the disc colour behind the white cross.
    m[name] = [wide, discColor] {
      return Draw(22, 22, 22, [wide, discColor](QPainter& p) {
        Capsule(p, wide.translated(-200 + 21, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(discColor);
        p.drawEllipse(QPointF(10.5, 11), 6, 6);
        DrawGlyph(p, Glyph::Cross, {10.5, 11}, 2.4, Qt::white, 1.5);
      });
    };
  }

  // Document file box.
  m["view16"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      // A small folder with a magnifier over its upper right.
      Folder(p, QRectF(1, 6, 10, 8));
      Magnifier(p, {9.5, 7}, 3.6, kSteelLight, 1.2);
    });
  };
  m["sign_warning"] = [] {
    return Icon(32, 32, [](QPainter& p) {
      QPainterPath tri;
      tri.moveTo(16, 3);
      tri.lineTo(30, 28);
      tri.lineTo(2, 28);
      tri.closeSubpath();
      p.setPen(Stroke(kAmberDark, 1.6));
      p.setBrush(Vertical(QRectF(2, 3, 28, 25), kAmber.lighter(115), kAmber));
      p.drawPath(tri);
      // The exclamation uses the dark ink, not white, to stand out on the amber fill.
      DrawGlyph(p, Glyph::Exclamation, {16, 17}, 6, kInk, 2.6);
    });
  };

  // Source list rows.
  m["cabinet"] = [] { return Icon(16, 16, [](QPainter& p) { Cabinet(p, false); }); };
  m["cabinet_open"] = [] { return Icon(16, 16, [](QPainter& p) { Cabinet(p, true); }); };
  m["businesspeople"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      // The smaller rear figure is drawn first so the front one overlaps it.
      Person(p, {10.5, 4}, 0.85, kInkSoft);
      Person(p, {6, 6}, 1.0, kBlue);
    });
  };
  m["newspaper"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      const QRectF r(1.5, 2.5, 13, 11);
      p.setPen(Stroke(kInk, 1.0));
      p.setBrush(Vertical(r, kPaper, kPaperShade));
      p.drawRoundedRect(r, 1, 1);
      // A thick headline across the top, then two columns of three thin lines.
      p.setPen(Stroke(kInk, 1.6));
      p.drawLine(QPointF(3.5, 5), QPointF(12.5, 5));
      p.setPen(Stroke(kInkSoft, 0.9));
      for (double y : {7.7, 9.4, 11.1}) {
        p.drawLine(QPointF(3.5, y), QPointF(7.2, y));
        p.drawLine(QPointF(8.8, y), QPointF(12.5, y));
      }
    });
  };
  m["garbage_empty"] = [] {
    return Icon(16, 16, [](QPainter& p) {
      p.setPen(Stroke(kInk, 1.0));
      p.setBrush(Vertical(QRectF(3, 4, 10, 11), kSteelLight, kSteel));
      // The bin is a tapered body with three slats. The lid, wider than the body, and its handle
      // are drawn on top.
      p.drawPolygon(QPolygonF({QPointF(3, 4.5), QPointF(13, 4.5), QPointF(12, 14.5), QPointF(4, 14.5)}));
      p.setPen(Stroke(kInkSoft, 0.9));
      for (double x : {6.3, 8.0, 9.7}) p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
      p.setPen(Stroke(kInk, 1.0));
      p.setBrush(kSteel);
      p.drawRoundedRect(QRectF(2, 2.5, 12, 2), 0.8, 0.8);
      p.drawLine(QPointF(6.5, 2.3), QPointF(9.5, 2.3));
    });
  };
  m["view"] = [] {
    return Icon(16, 16, [](QPainter& p) { Magnifier(p, {6.5, 6.5}, 4.5, kBlueLight, 1.4); });
  };
  m["folder_closed"] = [] {
    return Icon(16, 16, [](QPainter& p) { Folder(p, QRectF(1, 2.5, 14, 11)); });
  };

  // About box and Getting Started.
  m["logo"] = [] { return Icon(128, 32, Logo); };
  m["picIcon"] = [] { return Icon(64, 32, Logo); };
  m["picOrganize"] = [] {
    return Icon(48, 32, [](QPainter& p) {
      // The back folder comes first. The front one, moved up and right, holds a sheet.
      Folder(p, QRectF(2, 10, 24, 18));
      Folder(p, QRectF(6, 6, 24, 18), true);
    });
  };
  m["picSearch"] = [] {
    return Icon(48, 32, [](QPainter& p) {
      Page(p, QRectF(3, 2, 18, 24));
      Magnifier(p, {18, 17}, 6.5, kBlueLight, 2.0);
    });
  };
  // The 32-unit Book and Printer drawings are reused at 1.5 pixels per unit.
  m["picRead"] = [] { return Icon(48, 32, Book); };
  m["picPrint"] = [] { return Icon(48, 32, Printer); };
  m["picShare"] = [] {
    return Icon(48, 32, [](QPainter& p) {
      Envelope(p, QRectF(2, 6, 24, 17));
      Badge(p, {24, 23}, 7, kGreen, kGreenDark);
      p.setPen(Stroke(Qt::white, 1.8));
      p.setBrush(Qt::NoBrush);
      QPainterPath arrow;
      // A curve rising from the lower left to the right, finished by a chevron, makes the send
      // arrow on the green badge.
      arrow.moveTo(20.5, 26);
      arrow.quadTo(20.5, 21, 26.5, 21);
      p.drawPath(arrow);
      p.drawPolyline(QPolygonF({QPointF(24.5, 18.5), QPointF(27, 21), QPointF(24.5, 23.5)}));
    });
  };
  m["picAnnotate"] = [] {
    return Icon(48, 32, [](QPainter& p) {
      Page(p, QRectF(3, 2, 20, 27));
      Pencil(p, QPointF(14, 24), 19, 4.5);
    });
  };
  m["picManage"] = [] {
    return Icon(48, 32, [](QPainter& p) {
      // A label tag on a string.
      QPainterPath tag;
      tag.moveTo(4, 10);
      tag.lineTo(12, 3);
      tag.lineTo(27, 3);
      tag.quadTo(29, 3, 29, 5);
      tag.lineTo(29, 15);
      tag.quadTo(29, 17, 27, 17);
      tag.lineTo(12, 17);
      tag.closeSubpath();
      // The tag is drawn moved by (3, 9) inside save and restore. The string, drawn after restore,
      // starts at (14, 19), which is the tag's hole (11, 10) plus that offset.
      p.save();
      p.translate(3, 9);
      p.setPen(Stroke(kAmberDark, 1.4));
      p.setBrush(Vertical(QRectF(4, 3, 25, 14), kAmber.lighter(115), kAmber));
      p.drawPath(tag);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(11, 10), 1.8, 1.8);
      p.setPen(Stroke(kAmberDark, 1.4));
      p.drawLine(QPointF(16, 8), QPointF(25, 8));
      p.drawLine(QPointF(16, 12), QPointF(22, 12));
      p.restore();
      p.setPen(Stroke(kInk, 1.2));
      p.setBrush(Qt::NoBrush);
      QPainterPath string;
      string.moveTo(14, 19);
      string.cubicTo(8, 16, 4, 22, 3, 28);
      p.drawPath(string);
    });
  };
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is chosen before QGuiApplication exists, so the tool runs without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Exit code 2 means a usage error. Every other failure gives 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: picturegen <resources folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // mkpath also creates parent folders. A folder that already exists is reused and its files are
  // overwritten.
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  struct Named {
    const char* name;
    const char* file;
  };
  // SHEAFWELL_PICTURES is expanded with PICTUREGEN_ENTRY, which turns each name and file pair into
  // a Named. The name is stringized, and this table sets the output order.
  const Named pictures[] = {
#define PICTUREGEN_ENTRY(name, file) {#name, file},
      SHEAFWELL_PICTURES(PICTUREGEN_ENTRY)
#undef PICTUREGEN_ENTRY
  };

  // Only names in the table are drawn, and makers with no table entry are ignored. A listed name
  // with no maker is reported and counted, but the rest are still written.
  const auto makers = Makers();
  QString qrc = "<!-- Written by tools/picturegen: the named pictures. -->\n"
                "<RCC>\n  <qresource prefix=\"/pictures\">\n";
  int failures = 0;
  for (const Named& pic : pictures) {
    const auto it = makers.find(QString::fromLatin1(pic.name));
    if (it == makers.end()) {
      std::fprintf(stderr, "no drawing for %s\n", pic.name);
      ++failures;
      continue;
    }
    // "name.png", and "name@2x.png" for screens of twice the density.
    const QFileInfo plain(QString::fromLatin1(pic.file));
    for (const qreal ratio : {1.0, 2.0}) {
      // Canvas reads this global, so it must be set before the maker runs. Each density is drawn
      // afresh rather than scaled from the other.
      g_ratio = ratio;
      const QString file = ratio == 1 ? plain.fileName()
                                      : plain.completeBaseName() + "@2x." + plain.suffix();
      const QImage img = it->second();
      if (!img.save(out.filePath(file), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++failures;
      }
      // The resource entry is added even if the save failed. The run still ends with code 1.
      qrc += QString("    <file>%1</file>\n").arg(file);
    }
  }
  qrc += "  </qresource>\n</RCC>\n";
  QFile qrcFile(out.filePath("pictures.qrc"));
  // Truncate clears any earlier list, and a negative write count means the write failed.
  if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      qrcFile.write(qrc.toUtf8()) < 0) {
    std::fprintf(stderr, "cannot write pictures.qrc\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
