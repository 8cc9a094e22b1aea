#include "views/document/ViewToolBar.h"

#include <memory>

#include "controls/Pictures.h"
#include "toolbar/PTBStyleOSX.h"
#include "toolbar/PaneToolBar.h"

namespace ViewToolBar {

void Setup(PaneToolBar& bar, int width, const QString& name) {
  bar.Setup(name, 0, 0, width, 0, false, std::make_shared<PTBStyleOSX>(), 0, false, 24);
  bar.setNoCustomize(true);
}

void AddButton(PaneToolBar& bar, const QString& name, const QString& caption,
               const QString& helpTag, const QImage& picture, bool enabled) {
  const QImage mask = Pictures::Mask(picture);
  bar.CreateButton(name, caption, helpTag, picture, mask, picture, mask, true, enabled, nullptr);
}

}  // namespace ViewToolBar
