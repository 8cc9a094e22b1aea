#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The Getting Started assistant, a service of the application object beside
// those of foundation/AppServices.h for the layers that have widgets.
namespace AppServices {

// The main window shows the assistant at start-up (atStartUp true; skipped
// when the user asked not to see it again) and from the Help menu, modally
// within owner. It offers the PDF files it finds outside libraryFolder;
// importFiles receives those the user chose, when there are any. Installed by
// the application at start-up; unset, nothing is shown. Main thread only.
using ImportFiles = std::function<void(const QStringList& files)>;
using GettingStartedHook = std::function<void(QWidget* owner, bool atStartUp,
                                              const QString& libraryFolder,
                                              const ImportFiles& importFiles)>;
void SetGettingStarted(GettingStartedHook hook);
void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const ImportFiles& importFiles);

}  // namespace AppServices
