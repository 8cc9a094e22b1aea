#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <optional>

#include "controls/CustomTabPanelTabs.h"
#include "controls/Listbox.h"
#include "controls/ccRoundedTextField.h"
#include "database/Document.h"
#include "library/clsDocumentLibrary.h"
#include "pdf/IPDFDocument.h"
#include "support/AlertRecorder.h"
#include "support/MessageRecorder.h"
#include "support/PlainFileRights.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorSearchPanel.h"
#include "views/document/ccPreview.h"
#include "views/document/ccStatusBar.h"
#include "views/document/winFullscreen.h"
#include "views/lists/ccLibraryView.h"
#include "commands_fixture.h"

namespace {

using wintest::CommandTest;
using wintest::RecordingWindow;
using wintest::WindowTest;

// Document tabs over documents imported into the window's library.
class TabsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenWindow().ImportPdfAction(
        QStringList{WriteSourcePdf("alpha.pdf", {"alpha"}), WriteSourcePdf("beta.pdf", {"beta"})});
    for (const auto& document : DataFile::Document::List(QString(), QStringLiteral("d.id"))) {
      m_documents.push_back(document);
    }
    ASSERT_EQ(m_documents.size(), 2u);
  }

  // The same stored document, loaded again into another object.
  static DocumentPtr Reloaded(const DocumentPtr& document) {
    auto again = std::make_shared<DataFile::Document>();
    EXPECT_TRUE(again->Load(document->ID()));
    return again;
  }

  QStringList Captions() const {
    QStringList captions;
    for (int index = 0; index < m_window->cvDocumentTabs()->tabCount(); ++index) {
      captions << m_window->cvDocumentTabs()->caption(index);
    }
    return captions;
  }

  QString ShownDocument() const {
    const auto* tab = qobject_cast<const ccDocumentView*>(m_window->ActiveView());
    return tab ? tab->Document()->sTitle() : QStringLiteral("(base view)");
  }

  std::vector<DocumentPtr> m_documents;
};

// A document opens once: asking again, also through another record of it,
// brings its tab to the front and leaves its reading date alone.
TEST_F(TabsTest, ADocumentOpensInOneTab) {
  RecordingWindow& window = *m_window;
  const DocumentPtr alpha = m_documents[0];
  window.OpenDocumentAction(alpha);
  EXPECT_EQ(Captions(), (QStringList{"Library", "alpha"}));
  EXPECT_EQ(ShownDocument(), "alpha");
  EXPECT_TRUE(window.cvDocumentTabs()->closeBox(1));
  EXPECT_FALSE(window.cvDocumentTabs()->closeBox(0));
  const QDateTime firstRead = Reloaded(alpha)->dtLastRead();
  ASSERT_TRUE(firstRead.isValid());

  window.SwitchTabView(0);
  window.OpenDocumentAction(Reloaded(alpha));
  EXPECT_EQ(Captions(), (QStringList{"Library", "alpha"}));
  EXPECT_EQ(ShownDocument(), "alpha");
  EXPECT_EQ(Reloaded(alpha)->dtLastRead(), firstRead);

  // A search with a tab in front also applies to the library's list.
  window.SearchAction(QStringLiteral("beta"));
  EXPECT_EQ(window.DocumentLibrary()->sSearchTerm(), "beta");
  EXPECT_EQ(ShownDocument(), "alpha");
}

// The inspector beside a document tab shows that tab's document whatever the
// library behind it does: a search for a word of the PDF reloads the library
// (to the documents holding it), a word in no document empties it, and
// clearing the field reloads it again and selects its first row. The inspector keeps the tab's document with its three tabs,
// and the status line the page shown.
TEST_F(TabsTest, ATabKeepsItsInspectorWhileTheLibraryReloadsBehindIt) {
  RecordingWindow& window = *m_window;
  QStringList pages;
  for (int page = 1; page <= 20; ++page)
    pages << (page == 17 ? QStringLiteral("the word zymurgy") : QStringLiteral("page %1").arg(page));
  window.ImportPdfAction(QStringList{WriteSourcePdf("gamma.pdf", pages)});
  DocumentPtr gamma;
  for (const auto& document : DataFile::Document::List(QString(), QStringLiteral("d.id")))
    if (document->sTitle() == QLatin1String("gamma")) gamma = document;
  ASSERT_TRUE(gamma);
  window.OpenDocumentPDF(gamma);
  auto* tab = qobject_cast<ccDocumentView*>(window.ActiveView());
  ASSERT_TRUE(tab);
  ccDocumentInspector& inspector = *window.ctlDocumentInspector();
  const auto inspectorShowsTheTab = [&] {
    ASSERT_TRUE(inspector.Document());
    EXPECT_EQ(inspector.Document()->sTitle(), "gamma");
    EXPECT_EQ(inspector.Document(), tab->Document());
    EXPECT_FALSE(inspector.cvTabs()->isHidden());
    EXPECT_EQ(inspector.cvTabs()->tabCount(), 3);
  };

  window.ctlSearch()->setText(QStringLiteral("zymurgy"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.DocumentLibrary()->sSearchTerm() == "zymurgy"; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->Viewer()->Document()->IsSearching(); }, 10000));
  inspectorShowsTheTab();
  Listbox& hits = *inspector.ctlSearchPanel()->lbSearchResults();
  ASSERT_EQ(hits.ListCount(), 1);
  hits.setListIndex(0);
  EXPECT_EQ(window.ctlStatusBar()->Text(), "Page 17 of 20");

  // A word in no document empties the library's list.
  window.ctlSearch()->setText(QStringLiteral("nowhere"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.DocumentLibrary()->sSearchTerm() == "nowhere"; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->Viewer()->Document()->IsSearching(); }, 10000));
  EXPECT_TRUE(ListedIds().isEmpty());
  inspectorShowsTheTab();

  window.ctlSearch()->setText(QString());
  EXPECT_EQ(window.DocumentLibrary()->sSearchTerm(), "");
  EXPECT_EQ(ListedIds().size(), 3);
  inspectorShowsTheTab();
  EXPECT_EQ(window.ctlStatusBar()->Text(), "Page 17 of 20");
  EXPECT_EQ(tab->Viewer()->CurrentPageNumber(), 17);
}

// A tab's caption follows its document's title as soon as an edit is saved:
// in the inspector beside the tab, or beside the library for another record
// of the same document, which the tab then shows.
TEST_F(TabsTest, TheCaptionFollowsAnEditedTitle) {
  RecordingWindow& window = *m_window;
  window.OpenDocumentPDF(m_documents[0]);
  window.OpenDocumentPDF(m_documents[1]);
  ccDocumentInspector& inspector = *window.ctlDocumentInspector();
  const auto retitle = [&](const QString& title) {
    inspector.BeginEditing();
    auto* field = inspector.findChild<QTextEdit*>(QStringLiteral("efTitleEdit"));
    ASSERT_TRUE(field);
    field->setPlainText(title);
    inspector.EditAction();
    ASSERT_FALSE(inspector.IsEditing());
  };

  retitle(QStringLiteral("beta, revised"));
  EXPECT_EQ(Captions(), (QStringList{"Library", "alpha", "beta, revised"}));

  window.SwitchTabView(0);
  window.DocumentLibrary()->setSelectedDocument(Reloaded(m_documents[0]));
  ASSERT_EQ(inspector.Document()->ID(), m_documents[0]->ID());
  ASSERT_NE(inspector.Document(), m_documents[0]);
  retitle(QStringLiteral("alpha, revised"));
  EXPECT_EQ(Captions(), (QStringList{"Library", "alpha, revised", "beta, revised"}));
  window.SwitchTabView(1);
  EXPECT_EQ(ShownDocument(), "alpha, revised");
  EXPECT_EQ(inspector.Document()->sTitle(), "alpha, revised");
}

// Closing a hidden tab keeps the shown one; closing the shown tab shows the
// one the strip selects; a document without a tab closes nothing.
TEST_F(TabsTest, ClosingTabs) {
  RecordingWindow& window = *m_window;
  window.OpenDocumentPDF(m_documents[0]);
  window.OpenDocumentPDF(m_documents[1]);
  EXPECT_EQ(Captions(), (QStringList{"Library", "alpha", "beta"}));
  EXPECT_EQ(ShownDocument(), "beta");

  window.CloseDocumentTabIfOpen(Reloaded(m_documents[0]));
  EXPECT_EQ(Captions(), (QStringList{"Library", "beta"}));
  EXPECT_EQ(ShownDocument(), "beta");
  EXPECT_EQ(window.Views().size(), 2u);

  window.CloseDocumentTabIfOpen(m_documents[0]);
  EXPECT_EQ(Captions(), (QStringList{"Library", "beta"}));

  window.CloseDocumentTabIfOpen(m_documents[1]);
  EXPECT_EQ(Captions(), QStringList{"Library"});
  EXPECT_EQ(window.ActiveView(), window.Views().front());
  EXPECT_FALSE(window.ActiveView()->isHidden());
}

// A document with neither its PDF nor a web address cannot be opened.
TEST_F(TabsTest, ADocumentWithoutPdfOrAddressBeeps) {
  const DocumentPtr bare = AddDocument(QStringLiteral("no file"));
  m_window->OpenDocumentAction(bare);
  EXPECT_EQ(m_iBeeps, 1);
  EXPECT_EQ(Captions(), QStringList{"Library"});
}

// A copy in the library folder that the viewer cannot load (emptied, cut
// short, closed to the user), opened in every way the window offers: the
// user is told why in a message, the system's reason for a file that cannot
// be read, and it is logged once; no bug report, no tab, no reader, and the
// document does not count as read. The same copy made whole opens.
class OpeningTest : public CommandTest {};

TEST_F(OpeningTest, ACopyThatCannotBeShownIsToldAndOpensNothing) {
  const DocumentPtr paper = AddPdfDocument("Paper");
  RecordingWindow& window = Open();
  Select({paper});
  QStringList alerts;
  ZNT::SetAlertResponder(testsupport::RecordAlerts(alerts));
  const QString copy = QDir(m_sLibraryFolder).filePath(paper->sFileName());
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();

  const QString advice =
      "|To read the document here, attach a good copy of its PDF file with Document > Attach PDF...";
  const QString damaged = "The PDF file of \u201cPaper\u201d is damaged or empty, and cannot be opened." + advice;
  const struct {
    const char* name;
    QByteArray bytes;
    bool closed;
    QString told;
  } faults[] = {
      {"empty", "", false, damaged},
      {"cut short", whole.left(whole.size() / 3), false, damaged},
      {"closed to the user", whole, true,
       "The PDF file of \u201cPaper\u201d cannot be read: Permission denied." + advice},
  };
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"Open PDF in Tab", [&] { Choose("DocumentOpenPDFinTab"); }},
      {"double-click", [&] { emit window.ctlLibraryView()->DocumentOpenAction(paper); }},
      {"Read Full Screen", [&] { Choose("ViewReadFullScreen"); }},
      {"the preview's Open PDF", [&] { emit window.ctlPreview()->DocumentOpenPDF(paper); }},
      {"the preview's Fullscreen", [&] { emit window.ctlPreview()->DocumentReadFullscreen(paper); }},
  };
  const auto readers = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<winFullscreen*>(widget) ? 1 : 0;
    return count;
  };

  for (const auto& fault : faults) {
    testsupport::WriteBytes(copy, fault.bytes);
    ASSERT_TRUE(QFile::setPermissions(copy, fault.closed ? QFileDevice::Permissions()
                                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(fault.name) + ", " + way.name);
      alerts.clear();
      {
        const MessageRecorder log;
        std::optional<testsupport::PlainFileRights> plain;
        if (fault.closed) {
          plain.emplace();
          ASSERT_TRUE(plain->Active());
        }
        way.open();
        plain.reset();
        const QStringList logged = log.Of("sheafwell.mainwindow");
        ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(logged.front().contains(fault.told.section('|', 0, 0))) << logged.front().toStdString();
      }
      EXPECT_EQ(alerts, QStringList{fault.told});
      EXPECT_EQ(m_arsUnhandled, QStringList());
      EXPECT_EQ(window.cvDocumentTabs()->tabCount(), 1);
      EXPECT_EQ(readers(), 0);
      EXPECT_FALSE(Stored(paper)->HasBeenRead());
    }
  }

  testsupport::WriteBytes(copy, whole);
  ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  alerts.clear();
  Choose("DocumentOpenPDFinTab");
  EXPECT_EQ(alerts, QStringList());
  EXPECT_EQ(window.cvDocumentTabs()->tabCount(), 2);
  EXPECT_TRUE(Stored(paper)->HasBeenRead());
}

}  // namespace
