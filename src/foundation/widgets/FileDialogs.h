#pragma once

#include <QString>

#include <functional>

struct FileType;
class QWidget;

// The open-file dialogs of the program.
namespace FileDialogs {

// Shows the modal open-file dialog limited to the file type and returns the
// chosen file, or "" when the user cancels. Main thread only.
QString GetOpenFile(QWidget* parent, const FileType& type);

// Answers the dialog in place of a person: while set, GetOpenFile returns
// what it gives for the type instead of showing the dialog ("" cancels).
// Unset with an empty function.
using OpenFileResponder = std::function<QString(const FileType& type)>;
void SetOpenFileResponder(OpenFileResponder responder);

}  // namespace FileDialogs
