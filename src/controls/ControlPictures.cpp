/*
 * Routes picture requests to a replaceable loader and falls back to the compiled-in pictures while
 * none is set.
 */
#include "controls/ControlPictures.h"

#include <utility>

#include "controls/Pictures.h"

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
  return s ? s(name) : Pictures::ByName(name);
}

}  // namespace ControlPictures
