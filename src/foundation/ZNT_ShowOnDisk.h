#pragma once

#include <QString>

namespace ZNT_FolderItemExtends {

// Shows the file or folder at path selected in the desktop's file manager:
// through the file manager's D-Bus service, or else by opening the folder that
// holds it with xdg-open. A missing file is ignored. When no file manager can
// be started the user is told so. Main thread only.
void ShowOnDisk(const QString& path);

}  // namespace ZNT_FolderItemExtends
