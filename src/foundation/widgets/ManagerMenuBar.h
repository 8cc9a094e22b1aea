#pragma once

#include <QMenuBar>
#include <QPointer>

#include <initializer_list>

class MenuItem;

// The application's one menu bar: File, Edit, View, Document, Window and Help.
// Every title and item is a MenuItem known by its name; the code that serves
// a command binds a handler to the name (MenuHandlers). Main thread only.
class ManagerMenuBar : public QMenuBar {
  Q_OBJECT

 public:
  // The shared bar, built with all its menus on the first call.
  static ManagerMenuBar* Instance();

 private:
  enum class Kind { Item, Separator, Submenu, Quit, About };
  struct ItemRow {
    const char* name;
    const char* caption;
    const char* shortcut;  // nullptr: none
    bool autoEnable;
    Kind kind;
  };

  ManagerMenuBar();

  void FileMenu();
  void EditMenu();
  void ViewMenu();
  void DocumentMenu();
  void WindowMenu();
  void HelpMenu();

  // Appends a title and its items, in order.
  void AddMenu(const char* name, const char* caption, std::initializer_list<ItemRow> items);
};
