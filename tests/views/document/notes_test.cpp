// The Notes tab: read-only until edit mode, and the notes written back
// exactly as typed, only while editing.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "database/Document.h"
#include "inspector_fixture.h"
#include "support/QtPrinters.h"
#include "views/ViewTestLibrary.h"
#include "views/document/PanelStyle.h"
#include "views/document/ccDocumentNotes.h"

namespace {

using inspectortest::StoredNotes;

// Each test gets its own panel, and AddBareDocument creates the documents it shows.
class NotesPanelTest : public viewtest::ViewLibraryTest {
 protected:
  // The document as the database has it now.
  DocumentPtr Fresh(const DocumentPtr& document) {
    // A separate object loaded by ID, so the check reads what was stored rather than the object
    // the panel edited.
    auto fresh = std::make_shared<DataFile::Document>();
    EXPECT_TRUE(fresh->Load(document->ID()));
    return fresh;
  }
  // The Base role is the background behind the text, which edit mode switches between the panel
  // colour and white.
  static QColor AreaColor(const ccDocumentNotes& panel) {
    return panel.efNotes()->palette().color(QPalette::Base);
  }
  ccDocumentNotes m_panel;
};

TEST_F(NotesPanelTest, EditModeMakesTheAreaEditableOnWhiteAndBack) {
  const QColor panelColor = QColor::fromRgb(PanelStyle::kBackColor);
  EXPECT_TRUE(m_panel.efNotes()->isReadOnly());
  EXPECT_EQ(AreaColor(m_panel), panelColor);
  EXPECT_EQ(m_panel.palette().color(QPalette::Window), panelColor);

  // Each mode is set twice in a row, so setting the current mode again must change nothing, and
  // the switch back must restore the panel colour.
  for (const bool editing : {true, true, false, false}) {
    SCOPED_TRACE(editing);
    m_panel.setIsEditing(editing);
    EXPECT_EQ(m_panel.IsEditing(), editing);
    EXPECT_EQ(m_panel.efNotes()->isReadOnly(), !editing);
    EXPECT_EQ(AreaColor(m_panel), editing ? QColor(Qt::white) : panelColor);
  }
}

// Outside edit mode the area looks and behaves read-only: a click gives it
// no focus, so it shows no caret and no focus frame; in edit mode a click
// gives it the focus, and leaving edit mode takes the focus away again.
TEST_F(NotesPanelTest, OnlyTheEditableAreaTakesTheFocus) {
  QPlainTextEdit& area = *m_panel.efNotes();
  m_panel.show();
  m_panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
  // The click lands inside the viewport, near its top left corner.
  QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(area.hasFocus());
  EXPECT_EQ(area.focusPolicy(), Qt::NoFocus);

  m_panel.setIsEditing(true);
  QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_TRUE(area.hasFocus());

  m_panel.setIsEditing(false);
  EXPECT_FALSE(area.hasFocus());
  EXPECT_EQ(area.focusPolicy(), Qt::NoFocus);
}

TEST_F(NotesPanelTest, TypingReachesTheAreaOnlyWhileEditing) {
  DocumentPtr document = AddBareDocument("Paper");
  document->setNotes("stored");
  m_panel.show();
  m_panel.DisplayDocument(document);
  // The area is read-only here, so these keys must not reach the text.
  QTest::keyClicks(m_panel.efNotes(), "typed");
  EXPECT_EQ(m_panel.Text(), "stored");

  m_panel.setIsEditing(true);
  // The cursor goes to the end so the typed text follows "stored" instead of landing before it.
  m_panel.efNotes()->moveCursor(QTextCursor::End);
  QTest::keyClicks(m_panel.efNotes(), " typed");
  EXPECT_EQ(m_panel.Text(), "stored typed");
  EXPECT_EQ(StoredNotes(document->ID()).toString(), "stored") << "nothing is written while typing";
}

TEST_F(NotesPanelTest, FinishEditingStoresTheTextExactlyAsItStands) {
  // Blanks at either end, repeated line breaks, a non-breaking space, a tab, non-Latin text, a
  // character outside the Basic Multilingual Plane, and the empty string must all come back
  // unchanged, with nothing trimmed.
  const char* texts[] = {
      "  leading and trailing blanks  ",
      "first line\n\n\nafter blank lines\n",
      "non\u00A0breaking\u00A0spaces and a\ttab",
      "Größe, 日本語, emoji \U0001F600",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    DocumentPtr document = AddBareDocument("Paper");
    document->setNotes("old");
    m_panel.DisplayDocument(document);
    m_panel.setIsEditing(true);
    // Selecting everything first makes the insert replace "old"; for the empty text it simply
    // deletes it.
    m_panel.efNotes()->selectAll();
    m_panel.efNotes()->insertPlainText(QString::fromUtf8(text));
    m_panel.FinishEditing();
    EXPECT_EQ(StoredNotes(document->ID()).toString(), QString::fromUtf8(text));
    // The stored value is checked both raw and through a fresh Document load.
    EXPECT_EQ(Fresh(document)->Notes(), QString::fromUtf8(text));
    // Displaying a document keeps the edit mode, so it is turned off here and each pass starts
    // read-only.
    m_panel.setIsEditing(false);
  }
}

TEST_F(NotesPanelTest, StoredNotesSurviveShowingAndSavingUnchanged) {
  // Carriage returns, a line separator, a tab and a trailing non-breaking space must survive a
  // save with no edits, exactly as stored.
  const char* texts[] = {"a\r\nb\rc", "tab\there\u00A0", "line\u2028separator", ""};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    DocumentPtr document = AddBareDocument("Paper");
    // The empty case sets nothing, so the document starts with no notes row at all.
    if (*text) document->setNotes(QString::fromUtf8(text));
    m_panel.DisplayDocument(document);
    m_panel.setIsEditing(true);
    m_panel.FinishEditing();
    m_panel.setIsEditing(false);
    EXPECT_EQ(StoredNotes(document->ID()).isValid(), *text != 0)
        << "a document without notes gets no notes row";
    EXPECT_EQ(StoredNotes(document->ID()).toString(), QString::fromUtf8(text));
  }
}

TEST_F(NotesPanelTest, OutsideEditModeNothingIsWritten) {
  DocumentPtr document = AddBareDocument("Paper");
  m_panel.DisplayDocument(document);
  // A programmatic insert changes the text even though the area is read-only, yet finishing must
  // still write nothing.
  m_panel.efNotes()->insertPlainText("not typed by the user");
  m_panel.FinishEditing();
  EXPECT_FALSE(StoredNotes(document->ID()).isValid());
}

TEST_F(NotesPanelTest, DisplayReplacesTypedTextAndKeepsTheEditMode) {
  DocumentPtr first = AddBareDocument("First");
  DocumentPtr second = AddBareDocument("Second");
  second->setNotes("second's notes");
  m_panel.DisplayDocument(first);
  m_panel.setIsEditing(true);
  // Text typed for the first document is dropped when the second is shown.
  m_panel.efNotes()->setPlainText("typed for the first");
  m_panel.DisplayDocument(second);
  EXPECT_TRUE(m_panel.IsEditing());
  EXPECT_EQ(m_panel.Text(), "second's notes");
  EXPECT_EQ(m_panel.Document(), second);
}

TEST_F(NotesPanelTest, TheAreaKeepsItsMarginAtAnySize) {
  m_panel.show();
  for (const QSize size : {QSize(223, 320), QSize(400, 150)}) {
    m_panel.resize(size);
    // There is a 5 pixel margin on every side: at 223 by 320 the area sits at (5, 5) and is 213 by
    // 310.
    EXPECT_EQ(m_panel.efNotes()->geometry(), QRect(QPoint(5, 5), size - QSize(10, 10)));
  }
}

}  // namespace
