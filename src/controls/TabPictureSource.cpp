#include "controls/TabPictureSource.h"

namespace TabPictureSource {
// Wired to the picture resources once they are part of the build.
QImage Get(const QString&) { return QImage(); }
}  // namespace TabPictureSource
