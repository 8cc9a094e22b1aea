#include <gtest/gtest.h>

#include "controls/CustomTabPanelTabs.h"
#include "database/Document.h"
#include "library/clsDocumentLibrary.h"
#include "views/document/ccDocumentView.h"
#include "window_fixture.h"

namespace {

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

}  // namespace
