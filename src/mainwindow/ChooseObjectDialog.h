#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

// The open dialogs of the import commands, drawn by Qt itself rather than by
// the desktop so that one choice can hold files and folders alike. Choosing
// keeps symbolic links as they are.
class ChooseObjectDialog : public QFileDialog {
  Q_OBJECT

 public:
  enum Kind {
    // Several files and folders in one choice.
    kFilesAndFolders,
    // One folder.
    kFolder,
  };

  ChooseObjectDialog(Kind kind, QWidget* parent = nullptr);

  // The files and folders chosen, in the order shown; empty until the
  // dialog was accepted.
  QStringList ChosenItems() const { return m_arsChosen; }

  // Runs the dialog modally within the parent; answers the chosen items,
  // empty when the user cancelled.
  static QStringList Run(Kind kind, QWidget* parent);

  // Works the dialog in place of a person while set (tests): Run shows no
  // modal loop and hands the dialog over; accepting or rejecting it there
  // ends the choice. Unset with an empty function.
  using Responder = std::function<void(ChooseObjectDialog& dialog)>;
  static void SetResponder(Responder responder);

 public slots:
  // Takes the selected files and folders, whichever they are; a folder is
  // entered by a double click instead.
  void accept() override;

 private:
  Kind m_kind;
  QStringList m_arsChosen;
};
