#pragma once

#include <QString>

// The folders the program keeps its files in.
namespace AppFolders {

// The application-data folder, "Sheafwell" in the user's data folder
// (the cookie files of the online sources live there). Created when missing.
// Empty when the user's data folder is not available. Raises
// ZNT_FileException when the "Sheafwell" folder cannot be created.
QString DataFolder();

}  // namespace AppFolders
