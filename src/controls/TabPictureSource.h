#pragma once

#include <QImage>
#include <QString>

// The tab strip's access to the program's named pictures.
namespace TabPictureSource {
QImage Get(const QString& name);
}
