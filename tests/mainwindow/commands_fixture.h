#pragma once

// The main window with its built commands running, the application's menu
// bar installed, message dialogs answered and PDF copies in the library folder.

#include <QStringList>

#include <initializer_list>

#include "window_fixture.h"

class MenuItem;

namespace wintest {

class CommandTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window with its commands running.
  RecordingWindow& Open();

  // A library document whose PDF copy lies in the library folder.
  DocumentPtr AddPdfDocument(const QString& title);
  // The document as stored now; nullptr when its record is gone.
  static DocumentPtr Stored(const DocumentPtr& document);
  // Whether the document's copy is in the library folder.
  bool HasCopy(const DocumentPtr& document) const;
  void Select(std::initializer_list<DocumentPtr> documents);

  // Runs a menu update and then the handler bound to the item, as a menu
  // choice does; without the update, as a shortcut typed before one.
  void Choose(const char* item);
  static bool Dispatch(const char* item);
  static MenuItem* Item(const char* name);

  // The messages of the dialogs shown, and the caption of the button that
  // answers them ("" presses none).
  QStringList asked;
  QStringList explanations;
  QString answer;
};

}  // namespace wintest
