#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct FileType;
class QFileDialog;
class QWidget;

// The open-file dialogs of the program. They open in the user's home folder
// the first time, then in the folder the user last chose from in this run,
// and offer the file type first and all files second.
namespace FileDialogs {

// Shows the modal open-file dialog for the file type (ZNT::RunModal, which
// tests answer) and returns the chosen file, or "" when the user cancels.
// Main thread only.
QString GetOpenFile(QWidget* parent, const FileType& type);

// Answers the dialog in place of a person: while set, GetOpenFile returns
// what it gives for the type instead of showing the dialog ("" cancels).
// Unset with an empty function.
using OpenFileResponder = std::function<QString(const FileType& type)>;
void SetOpenFileResponder(OpenFileResponder responder);

// What every open dialog of the program shares: sets the dialog's folder to
// StartFolder() and, for a type, its filters to NameFilters(type).
void Prepare(QFileDialog& dialog, const FileType* type = nullptr);
// After the user chose in the dialog: its folder is where the next one opens.
void Remember(const QFileDialog& dialog);

// The folder the next open dialog shows.
QString StartFolder();
// The type's files ("PDF Files (*.pdf *.PDF)"), then all files.
QStringList NameFilters(const FileType& type);

}  // namespace FileDialogs
