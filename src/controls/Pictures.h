#pragma once

#include <QImage>
#include <QString>

#include <array>

#include "controls/PictureNames.h"

// The program's named pictures. Each accessor (Pictures::zoom_in() and so on,
// one per name in PictureNames.h) reads its file on first use and keeps the
// picture for the rest of the run; every caller gets the same picture. While
// a file cannot be read the accessor returns a null QImage, which callers skip
// when drawing, and the next call tries again.
//
// Pictures are ARGB32 premultiplied. A mask picture is grey: black is opaque,
// white is transparent. ApplyMask() turns a picture and its mask into one
// picture with alpha; Mask() gives the grey mask of a picture.
//
// Only the main thread calls the accessors.
namespace Pictures {

enum class Id : int {
#define SHEAFWELL_PICTURE_ID(name, file) name,
  SHEAFWELL_PICTURES(SHEAFWELL_PICTURE_ID)
#undef SHEAFWELL_PICTURE_ID
      Count
};

inline constexpr int kCount = static_cast<int>(Id::Count);

// The accessor's name ("picCancel") and the file it reads ("delete.png").
QString Name(Id id);
QString FileName(Id id);

// Pictures read from one folder, each read once and kept. For a device pixel
// ratio above 1 a picture's "@2x" file ("zoom_in@2x.png") is read where there
// is one: twice the pixels each way for the same device-independent size.
class Store {
 public:
  explicit Store(const QString& folder, qreal ratio = 1);

  // The picture, or a null image when its file is missing or unreadable.
  // A loaded picture is returned without touching the file system.
  QImage Picture(Id id);

 private:
  QString m_sFolder;
  qreal m_dRatio;
  std::array<QImage, kCount> m_aroCache;
};

// The store of the pictures compiled into the program.
Store& Shared();

// The compiled-in picture whose accessor has this name ("closeBoxData"), or
// a null image when no picture has it or its file cannot be read.
QImage ByName(const QString& name);

#define SHEAFWELL_PICTURE_ACCESSOR(name, file) QImage name();
SHEAFWELL_PICTURES(SHEAFWELL_PICTURE_ACCESSOR)
#undef SHEAFWELL_PICTURE_ACCESSOR

// The picture with alpha = 255 - the mask's grey, times the picture's own
// alpha. Pixels outside the mask are transparent; a null mask leaves the
// picture as it is.
QImage ApplyMask(const QImage& picture, const QImage& mask);

// The grey mask of a picture: grey = 255 - alpha.
QImage Mask(const QImage& picture);

}  // namespace Pictures
