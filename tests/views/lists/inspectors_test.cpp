/*
 * Tests ccAuthorInspector, which shows a notice, an info pane or an edit pane above a status bar
 * whose action button switches between Edit and Save. The fixture holds one shown inspector and
 * two authors, and logs each AuthorUpdated with the held author's name. State sums up the visible
 * panes and the button caption. The tests walk a table of mode changes, refill the same record
 * during editing, refuse a save, measure the layout at several sizes and check DocumentOpen
 * forwarding from the info pane.
 */
#include <QLabel>
#include <QPushButton>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "lists_fixture.h"
#include "recordhost_fixture.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccRecordInfo.h"
#include "views/lists/ccRecordInfoEdit.h"

namespace liststest {
namespace {

// Public, so that the table of transitions can reach it.
class InspectorTest : public ListsTest {
 public:
  // LayoutAtSeveralSizes expects its geometry from this 200 by 500 size.
  void SetUp() override {
    ListsTest::SetUp();
    m_oCurie = AddAuthor("Curie", "Marie");
    m_oBohr = AddAuthor("Bohr", "Niels");
    m_inspector.setDocumentLibrary(m_oLibrary.get());
    m_inspector.resize(200, 500);
    m_inspector.show();
    // In "editing: another record" the log reads Typed, so the signal is expected while Curie is
    // still held.
    QObject::connect(&m_inspector, &ccAuthorInspector::AuthorUpdated,
                     [this] { m_log << "AuthorUpdated:" + Name(m_inspector.Author()); });
  }

  // "notice", "info" or "edit", with the bar's button when it shows.
  QString State() const {
    QStringList shown;
    if (!m_inspector.Notice()->isHidden()) shown << "notice";
    if (!m_inspector.InfoPane()->isHidden()) shown << "info";
    if (!m_inspector.EditPane()->isHidden()) shown << "edit";
    const ccInspectorStatusBar* bar = m_inspector.StatusBar();
    if (bar->ShowActionButton()) shown << bar->ActionCaption();
    return shown.join(' ');
  }
  QWidget* EditField(const char* name) const {
    return m_inspector.EditPane()->findChild<QWidget*>(QLatin1String(name));
  }
  QString InfoText(const char* name) const {
    return NameFields::Text(m_inspector.InfoPane()->findChild<QWidget*>(QLatin1String(name)));
  }
  QString StoredLastname(const AuthorPtr& author) const {
    auto stored = std::make_shared<DataFile::Author>();
    EXPECT_TRUE(stored->Load(author->ID()));
    return stored->sLastname();
  }
  void Show(const AuthorPtr& author) {
    m_inspector.setAuthor(author);
    m_inspector.Display();
  }
  // Shows Curie, enters edit mode and types a new last name.
  void EditCurie() {
    Show(m_oCurie);
    PressActionButton(m_inspector);
    NameFields::setText(EditField("efLastname"), "Typed");
  }

  ccAuthorInspector m_inspector;
  AuthorPtr m_oCurie;
  AuthorPtr m_oBohr;
  QStringList m_log;
};

// Each case runs from and then trigger, then checks the panes and caption, the AuthorUpdated log,
// the held author and Curie's stored last name. Every way out of editing in the table (Save,
// another record, none, Display, EndEditing) is expected to save the typed text and log one
// AuthorUpdated. The same triggers outside editing log nothing.
TEST_F(InspectorTest, Transitions) {
  const struct {
    const char* name;
    std::function<void(InspectorTest&)> from;
    std::function<void(InspectorTest&)> trigger;
    QString state;
    QStringList log;
    QString held;         // the author held afterwards
    QString curieStored;  // Curie's stored last name afterwards
  } cases[] = {
      {"none: a record, then Display", [](InspectorTest&) {},
       [](InspectorTest& t) { t.Show(t.m_oCurie); }, "info Edit", {}, "Curie", "Curie"},
      {"showing: Edit", [](InspectorTest& t) { t.Show(t.m_oCurie); },
       [](InspectorTest& t) { PressActionButton(t.m_inspector); }, "edit Save", {}, "Curie",
       "Curie"},
      {"showing: another record", [](InspectorTest& t) { t.Show(t.m_oCurie); },
       [](InspectorTest& t) { t.Show(t.m_oBohr); }, "info Edit", {}, "Bohr", "Curie"},
      {"showing: none", [](InspectorTest& t) { t.Show(t.m_oCurie); },
       [](InspectorTest& t) { t.Show(nullptr); }, "notice", {}, "none", "Curie"},
      {"editing: Save", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) { PressActionButton(t.m_inspector); }, "info Edit",
       {"AuthorUpdated:Typed"}, "Typed", "Typed"},
      {"editing: another record", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) { t.Show(t.m_oBohr); }, "info Edit", {"AuthorUpdated:Typed"}, "Bohr",
       "Typed"},
      {"editing: none", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) { t.Show(nullptr); }, "notice", {"AuthorUpdated:Typed"}, "none",
       "Typed"},
      {"editing: Display again", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) { t.m_inspector.Display(); }, "info Edit", {"AuthorUpdated:Typed"},
       "Typed", "Typed"},
      {"editing: the window closes", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) { t.m_inspector.EndEditing(); }, "info Edit", {"AuthorUpdated:Typed"},
       "Typed", "Typed"},
      {"editing: Update, then Save", [](InspectorTest& t) { t.EditCurie(); },
       [](InspectorTest& t) {
         t.m_inspector.Update();
         EXPECT_EQ(NameFields::Text(t.EditField("efLastname")), "Typed");
         PressActionButton(t.m_inspector);
       },
       "info Edit", {"AuthorUpdated:Typed"}, "Typed", "Typed"},
      {"showing: the window closes", [](InspectorTest& t) { t.Show(t.m_oCurie); },
       [](InspectorTest& t) { t.m_inspector.EndEditing(); }, "info Edit", {}, "Curie", "Curie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InspectorTest& t = *this;
    // The reset ends any editing the previous case left, which may save, so Curie's name is
    // restored and the log cleared only after it.
    m_inspector.setAuthor(nullptr);
    m_inspector.Display();
    m_oCurie->setsLastname("Curie");
    m_oCurie->Save();
    m_log.clear();
    c.from(t);
    c.trigger(t);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(m_log, c.log);
    EXPECT_EQ(Name(m_inspector.Author()), c.held);
    EXPECT_EQ(StoredLastname(m_oCurie), c.curieStored);
  }
}

TEST_F(InspectorTest, TheSameRecordAgainKeepsEditingUntilDisplay) {
  EditCurie();
  // An equal record of Curie as a new object: the inspector holds it but stays in edit mode, and
  // the save waits for Display.
  auto again = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(again->Load(m_oCurie->ID()));
  m_inspector.setAuthor(again);
  EXPECT_EQ(State(), "edit Save");
  EXPECT_EQ(m_inspector.Author(), again);
  EXPECT_TRUE(m_log.isEmpty());
  m_inspector.Display();
  EXPECT_EQ(m_log, QStringList{"AuthorUpdated:Typed"});
  EXPECT_EQ(InfoText("efLastname"), "Typed");

  // "Edit" then "Save" with nothing typed still saves and reports.
  PressActionButton(m_inspector);
  PressActionButton(m_inspector);
  EXPECT_EQ(m_log, (QStringList{"AuthorUpdated:Typed", "AuthorUpdated:Typed"}));

}

TEST_F(InspectorTest, ARefusedSaveStaysInEditModeWithTheTypedText) {
  QStringList handled;
  AppServices::SetUnhandledExceptionHandler(
      [&](std::exception_ptr, const QString& location) { handled << location; });
  EditCurie();
  // Author writes now fail; dropping the refuse_tblAuthor_UPDATE trigger below lets them through
  // again.
  RefuseWrites("tblAuthor");

  // The button's failure reaches the last-chance handler.
  PressActionButton(m_inspector);
  EXPECT_EQ(handled.size(), 1);
  // Outside the button, each call that would leave editing throws the database error and leaves
  // the mode, the held author and the typed text as they were.
  EXPECT_THROW(m_inspector.setAuthor(m_oBohr), ZNT_Database::DatabaseException);
  EXPECT_THROW(m_inspector.Display(), ZNT_Database::DatabaseException);
  EXPECT_THROW(m_inspector.EndEditing(), ZNT_Database::DatabaseException);
  EXPECT_EQ(State(), "edit Save");
  EXPECT_EQ(m_inspector.Author(), m_oCurie);
  // The in-memory record is back to its stored name.
  EXPECT_EQ(m_oCurie->sLastname(), "Curie");
  EXPECT_EQ(NameFields::Text(EditField("efLastname")), "Typed");
  EXPECT_TRUE(m_log.isEmpty());

  // Once the database takes it, the typed name is saved.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(),
                                       QStringLiteral("DROP TRIGGER refuse_tblAuthor_UPDATE"));
  PressActionButton(m_inspector);
  EXPECT_EQ(State(), "info Edit");
  EXPECT_EQ(StoredLastname(m_oCurie), "Typed");
  EXPECT_EQ(m_log, QStringList{"AuthorUpdated:Typed"});
  AppServices::SetUnhandledExceptionHandler(nullptr);
}

TEST_F(InspectorTest, LayoutAtSeveralSizes) {
  const ccInspectorStatusBar* bar = m_inspector.StatusBar();
  // At width 200 the notice is inset 20 on each side, so it is 160 wide, and the 32-high bar sits
  // at 500 - 32 = 468.
  EXPECT_EQ(m_inspector.Notice()->text(), "No Author Selected");
  EXPECT_EQ(m_inspector.Notice()->geometry(), QRect(20, 40, 160, 39));
  EXPECT_EQ(bar->geometry(), QRect(0, 468, 200, 32));

  Show(m_oCurie);
  EXPECT_EQ(m_inspector.InfoPane()->geometry(), QRect(0, 0, 200, 468));
  PressActionButton(m_inspector);
  EXPECT_EQ(m_inspector.EditPane()->geometry(), QRect(0, 0, 200, 468));
  // Only the visible edit pane follows the resize; the hidden info pane keeps 200 by 468 until it
  // is shown again.
  m_inspector.resize(300, 400);
  EXPECT_EQ(m_inspector.EditPane()->geometry(), QRect(0, 0, 300, 368));
  EXPECT_EQ(m_inspector.InfoPane()->geometry(), QRect(0, 0, 200, 468));
  EXPECT_EQ(bar->geometry(), QRect(0, 368, 300, 32));
  // The button's right edge sits 7 pixels in from the bar's right edge.
  EXPECT_EQ(bar->pbEdit()->geometry().right(), 300 - 7);
  PressActionButton(m_inspector);
  EXPECT_EQ(m_inspector.InfoPane()->geometry(), QRect(0, 0, 300, 368));

  Show(nullptr);
  m_inspector.resize(250, 300);
  // At width 250 the notice is again inset 20 on each side, 250 - 40 = 210 wide, and the bar moves
  // to 300 - 32 = 268.
  EXPECT_EQ(m_inspector.Notice()->geometry(), QRect(20, 40, 210, 39));
  EXPECT_EQ(bar->geometry(), QRect(0, 268, 250, 32));
}

TEST_F(InspectorTest, DocumentsOpenThroughTheInspector) {
  const DocumentPtr document = AddDocument("Radium", nullptr, {m_oCurie});
  ccJournalInspector journals;
  QStringList opened;
  // Both inspectors are used through the ccRecordInspector base, whose DocumentOpen must repeat
  // the one from the info pane.
  for (ccRecordInspector* inspector : {static_cast<ccRecordInspector*>(&m_inspector),
                                       static_cast<ccRecordInspector*>(&journals)}) {
    QObject::connect(inspector, &ccRecordInspector::DocumentOpen,
                     [&](const DocumentPtr& doc) { opened << doc->sTitle(); });
    emit inspector->InfoPane()->DocumentOpen(document);
  }
  EXPECT_EQ(opened, (QStringList{"Radium", "Radium"}));
  // The journal inspector's notice names its own record kind.
  EXPECT_EQ(journals.Notice()->text(), "No Journal Selected");
}

}  // namespace
}  // namespace liststest
