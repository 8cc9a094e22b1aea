#pragma once

#include <QByteArray>
#include <QString>

// The name of the file an import copies in, noted on the copy's pending mark
// (in an extended attribute, where the file system keeps them), so that the
// start can name an import it finds cut off by the file the user chose
// rather than by the name its copy was given. The note holds the name of
// the run's folder of marks too: a copy that a later run marks again (to
// rename it, or as the copy an import replaces) still carries its old note,
// and the folder tells the two apart.

// Notes the source's file name on the mark just made in a run's folder.
// Never fails the import: a file system without such attributes notes
// nothing, and any other failure is logged.
void RememberSource(const QString& mark, const QString& source);

// What the mark `entry` in the open folder of pending marks `run` (its
// name; empty for the marks directly in the pending folder) has noted.
struct NotedSource {
  enum class Run { kNone, kThis, kAnother };
  Run run = Run::kNone;  // which run noted it: none, the folder's own run, or an earlier one
  QString name;          // the source's file name, as noted by the folder's own run
};
NotedSource RecallSource(int folder, const QByteArray& entry, const QString& run);
