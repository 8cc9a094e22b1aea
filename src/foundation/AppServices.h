#pragma once

#include <QString>

#include <exception>
#include <functional>

class QMenuBar;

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

// Tells the user something they must know, in plain words: a message and an
// explanation below it. Any thread may call it; the application shell shows
// the words on the main thread, tests record them. Unset, they go to stderr.
using UserNotifier = std::function<void(const QString& message, const QString& explanation)>;
void SetUserNotifier(UserNotifier notifier);
void TellUser(const QString& message, const QString& explanation);

// The application-data folder (cookie files live there).
using FolderProvider = std::function<QString()>;
void SetDataFolderProvider(FolderProvider provider);
QString DataFolder();

// The application's menu bar.
void SetMenuBar(QMenuBar* menuBar);
QMenuBar* MenuBar();

}  // namespace AppServices
