#pragma once

#include <QString>

#include <vector>

// A file that an import left out, and why, in words for the user.
struct SkippedFile {
  QString sFile;
  QString sReason;
};

using SkippedFiles = std::vector<SkippedFile>;
