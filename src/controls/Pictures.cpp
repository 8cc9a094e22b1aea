/*
 * Turns the SHEAFWELL_PICTURES list into a table of accessor names and file names indexed by Id,
 * and loads pictures through a Store that keeps one image per Id. Shared() builds the single store
 * over the compiled-in ":/pictures" folder on first use, registering the resources before anything
 * is read. ByName() and the generated accessors both read through that store. ApplyMask() and
 * Mask() convert between grey masks and alpha.
 */
#include "controls/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>

#include "foundation/PixelRatio.h"

// The compiled-in pictures live in a static library: their resource data must
// be registered by name (outside any namespace).
static void RegisterCompiledPictures() {
  Q_INIT_RESOURCE(pictures);
}

namespace Pictures {
namespace {

struct Entry {
  const char* name;
  const char* file;
};

constexpr Entry kEntries[] = {
#define SHEAFWELL_PICTURE_ENTRY(name, file) {#name, file},
    SHEAFWELL_PICTURES(SHEAFWELL_PICTURE_ENTRY)
#undef SHEAFWELL_PICTURE_ENTRY
};
// The table and the Id enum expand the same list in the same order, so Id n finds entry n; this
// check stops a build where their counts differ.
static_assert(std::size(kEntries) == static_cast<size_t>(kCount));

const Entry& EntryOf(Id id) { return kEntries[static_cast<int>(id)]; }

}  // namespace

QString Name(Id id) { return QString::fromLatin1(EntryOf(id).name); }

QString FileName(Id id) { return QString::fromLatin1(EntryOf(id).file); }

Store::Store(const QString& folder, qreal ratio) : m_sFolder(folder), m_dRatio(ratio) {}

QImage Store::Picture(Id id) {
  // The slot is the Id's index, and a null slot means not yet loaded.
  QImage& cached = m_aroCache[static_cast<int>(id)];
  if (!cached.isNull()) return cached;
  const QString file = QDir(m_sFolder).filePath(FileName(id));
  QImage loaded;
  if (m_dRatio > 1) {
    // "name@2x.png" beside "name.png": twice the pixels for the same size.
    const QFileInfo info(file);
    loaded = QImageReader(info.dir().filePath(info.completeBaseName() + QStringLiteral("@2x.") +
                                              info.suffix()))
                 .read();
    if (!loaded.isNull()) loaded.setDevicePixelRatio(2);
  }
  if (loaded.isNull()) loaded = QImageReader(file).read();
  // A failed read fills no slot, so nothing stale is kept.
  if (loaded.isNull()) return QImage();
  // Stored as premultiplied ARGB32 whatever the file's own format.
  cached = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return cached;
}

QImage ByName(const QString& name) {
  static const QHash<QString, Id> ids = [] {
    QHash<QString, Id> map;
    for (int i = 0; i < kCount; ++i) map.insert(Name(static_cast<Id>(i)), static_cast<Id>(i));
    return map;
  }();
  const auto it = ids.constFind(name);
  return it == ids.constEnd() ? QImage() : Shared().Picture(*it);
}

Store& Shared() {
  // Made on the first call, allocated once and never deleted, so references to it stay valid for
  // the rest of the run.
  static Store* store = [] {
    RegisterCompiledPictures();
    // Pictures for the densest screen; on others they are drawn smaller.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return new Store(QStringLiteral(":/pictures"), ratio);
  }();
  return *store;
}

#define SHEAFWELL_PICTURE_ACCESSOR(name, file) \
  QImage name() { return Shared().Picture(Id::name); }
SHEAFWELL_PICTURES(SHEAFWELL_PICTURE_ACCESSOR)
#undef SHEAFWELL_PICTURE_ACCESSOR

QImage ApplyMask(const QImage& picture, const QImage& mask) {
  // A null picture or mask comes back untouched, in its own format.
  if (picture.isNull() || mask.isNull()) return picture;
  QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage grey = PixelRatio::Matching(mask, result).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    const auto* maskLine =
        y < grey.height() ? reinterpret_cast<const QRgb*>(grey.constScanLine(y)) : nullptr;
    for (int x = 0; x < result.width(); ++x) {
      // Pixels past the mask's bottom or right edge get opacity 0. Example: grey 64 gives opacity
      // 191, so an opaque pixel with red 200 becomes red 149 and alpha 191.
      const int opacity = (maskLine && x < grey.width()) ? 255 - qGray(maskLine[x]) : 0;
      const QRgb p = line[x];
      // Premultiplied: every channel scales with the opacity.
      line[x] = qRgba(qRed(p) * opacity / 255, qGreen(p) * opacity / 255,
                      qBlue(p) * opacity / 255, qAlpha(p) * opacity / 255);
    }
  }
  return result;
}

QImage Mask(const QImage& picture) {
  if (picture.isNull()) return QImage();
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  QImage mask(source.size(), QImage::Format_RGB32);
  mask.setDevicePixelRatio(source.devicePixelRatio());
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      // Fully transparent becomes white (255) and fully opaque black (0); the mask keeps the
      // picture's pixel ratio so both draw at one size.
      const int grey = 255 - qAlpha(in[x]);
      out[x] = qRgb(grey, grey, grey);
    }
  }
  return mask;
}

}  // namespace Pictures
