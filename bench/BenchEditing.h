// The work on one document's file, timed as the user meets it: a save in
// the document inspector, and an Attach PDF.
#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "database/Document.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentStatusBar.h"

#include "BenchImport.h"
#include "BenchSlowDisk.h"
#include "BenchWindow.h"

namespace bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The document, loaded as the inspector holds it; nullptr when it is gone.
inline std::shared_ptr<DataFile::Document> Loaded(int id) {
  auto document = std::make_shared<DataFile::Document>();
  return document->Load(id) ? document : nullptr;
}

struct Timed {
  double wallMs = 0;
  double cpuMs = 0;  // of the main thread
  long waits = 0;    // on the disk, of every thread (slow_flush counts them)
};

template <class Work>
Timed Time(const Work& work) {
  const long waits = DiskWaits();
  const double cpu = ThreadCpuMs();
  QElapsedTimer clock;
  clock.start();
  work();
  return {double(clock.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu, DiskWaits() - waits};
}

// A year that gives the document another name, and that the inspector
// takes.
inline int OtherYear(const DataFile::Document& document) {
  return document.iYear() < 2000 ? document.iYear() + 30 : document.iYear() - 30;
}

// The document inspector, editing the document, as the user has it before
// Save.
struct Editing {
  QWidget window;
  ccDocumentInspector* inspector;
  Editing(const std::shared_ptr<clsDocumentLibrary>& library, const std::shared_ptr<DataFile::Document>& document)
      : inspector(new ccDocumentInspector(&window)) {
    window.resize(256, 600);
    inspector->setGeometry(0, 0, 256, 600);
    inspector->setDocumentLibrary(library);
    window.show();
    inspector->setDocumentView(nullptr);
    inspector->setMultipleDocuments(false);
    inspector->setDocument(document);
    inspector->Display();
    inspector->BeginEditing();
  }
  // Types the year into the record and presses Save.
  void SaveYear(int year) {
    inspector->findChild<QLineEdit*>(QStringLiteral("efYear"))->setText(QString::number(year));
    QTest::mouseClick(inspector->ctlStatusBar()->pbEdit(), Qt::LeftButton);
  }
};

// Attaches the PDF to the document through the import thread, as Attach
// PDF does; whether it was imported.
inline bool AttachPdf(const std::shared_ptr<clsDocumentLibrary>& library,
                      const std::shared_ptr<DataFile::Document>& document, const QString& pdf) {
  clsPdfImportThread thread(library, document, pdf);
  return RunToItsEnd(thread) && !thread.ImportFiles().empty() && thread.ImportFiles().front()->Imported;
}

}  // namespace bench
