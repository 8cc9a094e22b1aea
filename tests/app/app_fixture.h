#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class winGettingStarted;

namespace apptest {

// Writes a file holding text, making its folders.
void WriteFile(const QString& path, const QByteArray& content);
// Writes a file that begins as a PDF file does.
void WritePdf(const QString& path);

// Makes folder the user's Documents folder, where the program keeps its
// library, until ForgetDocumentsFolder().
void UseDocumentsFolder(const QString& folder);
void ForgetDocumentsFolder();

// Leaves nothing of an earlier test of the process for the next one to meet,
// so that tests pass in any order and in one process: what was posted to the
// main thread and never delivered (the alert of a start that was refused, a
// closer meant for a window that never opened) is delivered now, while no
// application shows it, and the preferences file and the preferences held in
// memory are gone.
void StartClean();

// The Getting Started assistant's road to its list: Next up to page 3; then
// "Find Documents", waiting for the list.
void GoToPage3(winGettingStarted& window);
void FindDocuments(winGettingStarted& window);

// A folder tree for the PDF finder, in a temporary folder (below parent when
// given) that every user may enter, so that it can be searched as an
// unprivileged user too:
//   a.pdf, B.PDF                       PDF files, any letter case
//   fake.pdf, short.pdf, notes.txt     no PDF: impostors, a PDF named .txt
//   .hidden.pdf, .config/x.pdf         hidden
//   link.pdf, linkdir/                 links to a PDF file and a folder of them
//   Documents/Sheafwell/...            the library folder, with a subfolder
//   Documents/Sheafwell2/sibling.pdf   a folder whose name begins like it
//   Documents/Sheafwell.pdf            a file whose name begins like it
//   papers/2010/z.pdf, papers/c.pdf    nested
class FinderTree {
 public:
  explicit FinderTree(const QString& parent = QString());
  QString Root() const { return m_dir.path(); }
  QString Path(const QString& relative) const { return m_dir.path() + '/' + relative; }
  QString Library() const { return Path(QStringLiteral("Documents/Sheafwell")); }
  // What a search of the tree finds, in order.
  QStringList Found() const;

 private:
  QTemporaryDir m_dir;
};

// Runs as the unprivileged user "nobody" while it lives, when the test runs
// as root (whom file permissions do not stop); Active() tells whether file
// permissions now apply.
class Unprivileged {
 public:
  Unprivileged();
  ~Unprivileged();
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;
  bool Active() const { return m_bActive; }

 private:
  bool m_bSwitched = false;
  bool m_bActive = false;
};

}  // namespace apptest
