#pragma once

#include <QFileDialog>
#include <QStringList>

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

  // Runs the dialog modally within the parent (ZNT::RunModal, which tests
  // answer); answers the chosen items, empty when the user cancelled.
  static QStringList Run(Kind kind, QWidget* parent);

 public slots:
  // Takes the selected files and folders, whichever they are; a folder is
  // entered by a double click instead.
  void accept() override;

 private:
  Kind m_kind;
  QStringList m_arsChosen;
};
