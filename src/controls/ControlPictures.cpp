#include "controls/ControlPictures.h"

#include <utility>

namespace ControlPictures {
namespace {
Source& source() {
  static Source s;
  return s;
}
}  // namespace

void SetSource(Source s) { source() = std::move(s); }

QImage Picture(const QString& name) {
  const Source& s = source();
  return s ? s(name) : QImage();
}

}  // namespace ControlPictures
