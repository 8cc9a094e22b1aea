#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The named pictures that the list cells, the search field and the utility
// buttons draw. The controls ask for a picture by name each time they need
// one; the program's picture loader answers (and keeps each picture once it
// has it). A picture that is missing comes back null, and the controls draw
// nothing in its place.
namespace ControlPictures {

using Source = std::function<QImage(const QString& name)>;

// Sets the loader that answers the requests. Without one the program's
// compiled-in pictures answer.
void SetSource(Source source);

// The picture of the given name, or a null image.
QImage Picture(const QString& name);

}  // namespace ControlPictures
