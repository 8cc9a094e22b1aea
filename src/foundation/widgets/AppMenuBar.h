#pragma once

class QMenuBar;

// The application's menu bar, a service of the application object beside
// those of foundation/AppServices.h for the layers that have widgets.
namespace AppServices {

// Installed by the application at start-up; tests install their own.
void SetMenuBar(QMenuBar* menuBar);
// The installed menu bar, or nullptr when none is or it is gone.
QMenuBar* MenuBar();

}  // namespace AppServices
