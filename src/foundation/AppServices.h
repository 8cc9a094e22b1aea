#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QMenuBar;
class QWidget;

// Services of the application object that lower layers call. The application
// shell fills these in at start-up; tests fill them with their own.
namespace AppServices {

// The last-chance handler: receives an exception that escaped an event
// handler, a slot or a worker thread. Unset, it writes the message to stderr.
using ExceptionHandler = std::function<void(std::exception_ptr, const QString& location)>;
void SetUnhandledExceptionHandler(ExceptionHandler handler);
void HandleUnhandledException(std::exception_ptr error, const QString& location);

// Runs fn and hands any exception it throws to the last-chance handler.
// Returns true when fn finished normally.
bool Guard(const QString& location, const std::function<void()>& fn);

// The application-data folder (cookie files live there).
using FolderProvider = std::function<QString()>;
void SetDataFolderProvider(FolderProvider provider);
QString DataFolder();

// The application's menu bar.
void SetMenuBar(QMenuBar* menuBar);
QMenuBar* MenuBar();

// The Getting Started assistant, which the main window shows at start-up
// (atStartUp true; skipped when the user asked not to see it again) and from
// the Help menu, modally within owner. It offers the PDF files it finds
// outside libraryFolder; importFiles receives those the user chose, when
// there are any. Unset, nothing is shown.
using ImportFiles = std::function<void(const QStringList& files)>;
using GettingStartedHook = std::function<void(QWidget* owner, bool atStartUp,
                                              const QString& libraryFolder,
                                              const ImportFiles& importFiles)>;
void SetGettingStarted(GettingStartedHook hook);
void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const ImportFiles& importFiles);

}  // namespace AppServices
