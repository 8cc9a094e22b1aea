// What the benchmarks of the running program share: sample articles to
// import or index, and the main window's document list.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

namespace bench {

// `count` PDF files "article<f>.pdf" in a new temporary folder, each of
// `pages` pages: a heading and `lines` lines of a measured value.
inline QStringList WriteArticles(int count, int pages, int lines) {
  QStringList files;
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("sources"));
  for (int f = 0; f < count; ++f) {
    QStringList texts;
    for (int p = 1; p <= pages; ++p) {
      QStringList page{QStringLiteral("Article %1, section %2").arg(f).arg(p)};
      for (int l = 1; l <= lines; ++l) {
        page << QStringLiteral("Line %1: the measured values of sample %2 agree with the model")
                    .arg(l)
                    .arg(f * 1000 + p);
      }
      texts << page.join(QLatin1Char('\n'));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("article%1.pdf").arg(f));
    testsupport::WritePdf(path, texts);
    files << path;
  }
  return files;
}

// The rows the main window's library view lists.
inline int ListedRows(const winManager& window) {
  return window.ctlLibraryView()->lbDocuments()->ListCount();
}

}  // namespace bench
