/*
 * Shows one document's bibliographic fields for editing and writes the changes back.
 * DisplayDocument fills the controls and records their texts in m_shown. FinishEditing reloads the
 * record and writes only the fields whose text differs from that record. It maps the typed journal
 * name to an existing or a new journal, saves, and then deletes the old journal once no document
 * refers to it, telling the library's journal list. EditedBaseFileName predicts the base file name
 * the saved record would get, without saving anything. Both depend on m_shown, so each must come
 * after a Display of the same document.
 */
#include "views/document/ccDocumentInfoEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include "controls/CNumbersOnly.h"
#include "controls/ControlFonts.h"
#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_ActiveRecord.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsJournalList.h"
#include "views/document/PanelStyle.h"
#include "views/document/TextAreas.h"
#include "views/document/ccAuthorListbox.h"

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 5;

QFont SystemFont(bool bold = false) { return ControlFonts::Font(QStringLiteral("System"), 0, bold); }
QFont SmallFont() { return ControlFonts::Font(QStringLiteral("SmallSystem"), 0); }

// An editable text area with a border on white. An area that scrolls shows
// its bar at all times, so that its text wraps at one width whatever its length.
QTextEdit* NewArea(const QString& name, const QFont& font, bool scrolls, QWidget* parent) {
  auto* area = new QTextEdit(parent);
  area->setObjectName(name);
  area->setFont(font);
  // Pasted text goes in as plain text, with no formatting.
  area->setAcceptRichText(false);
  // Tab moves the focus to the next control instead of typing a tab, and the tab order built in
  // the constructor relies on that.
  area->setTabChangesFocus(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  PanelStyle::SetBackColor(area, Qt::white);
  PanelStyle::SetTextColor(area, Qt::black);
  return area;
}

// A one-line field in the small font, 85 by 22. PositionControls moves it but never resizes it.
template <class Field>
Field* NewField(const QString& name, QWidget* parent) {
  auto* field = new Field(parent);
  field->setObjectName(name);
  field->setFont(SmallFont());
  PanelStyle::SetBackColor(field, Qt::white);
  PanelStyle::SetTextColor(field, Qt::black);
  field->resize(85, 22);
  return field;
}

QLabel* NewLabel(const QString& name, const QString& caption, int width, QWidget* parent) {
  QLabel* label = PanelStyle::NewLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->resize(width, 20);
  return label;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFont(SystemFont());
  // The buttons take no keyboard focus, so Tab skips them.
  button->setFocusPolicy(Qt::NoFocus);
  button->resize(27, 22);
  return button;
}

int Bottom(const QWidget* control) { return control->y() + control->height(); }
int Right(const QWidget* control) { return control->x() + control->width(); }

// An area's height for its text: its lines and one spare line, plus 6.
int ContentHeight(const QTextEdit* area) { return TextAreas::MeasuredHeight(area, 1, 6); }

// The stored year of the year field: 0 (no year) for an empty field, else a
// year above 0; anything else is refused. Keys that make no number are
// filtered out while typing, but a pasted text is not, and the minus sign
// gets through.
int YearFromText(const QString& text) {
  if (text.isEmpty()) return 0;
  // A year is accepted only when toInt parses the text, the value is above 0, and the whole text
  // is digits with an optional leading minus. Both "0" and "-3" parse but are refused by the year
  // <= 0 test. The error message quotes at most 40 characters of the text.
  static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
  bool ok = false;
  const int year = text.toInt(&ok);
  if (!ok || year <= 0 || !wholeNumber.match(text).hasMatch()) {
    throw ZNT_ArgumentException(
        QStringLiteral("The year \"%1\" is not a valid year.").arg(text.left(40)),
        QStringLiteral("efYear"));
  }
  return year;
}

// True while a document, in the trash or not, refers to the journal.
bool IsReferenced(const DataFile::Journal& journal) {
  // Counts the tblDocument rows whose idJournal equals the journal's ID. No trash condition is
  // added, so trashed documents count too.
  return ZNT_ActiveRecord::Count(DataFile::Db(), QStringLiteral("tblDocument"),
                                 QStringLiteral("idJournal=") + QString::number(journal.ID())) > 0;
}

}  // namespace

// The start places are replaced by PositionControls at the end, but the fields' 85x22 size and the
// labels' widths stay.
ccDocumentInfoEdit::ccDocumentInfoEdit(QWidget* parent) : QWidget(parent) {
  resize(250, 533);
  efTitleEdit = NewArea(QStringLiteral("efTitleEdit"), SystemFont(true), true, this);
  efTitleEdit->setGeometry(12, 33, 228, 60);
  lbAuthors = new ccAuthorListbox(this);
  lbAuthors->setObjectName(QStringLiteral("lbAuthors"));
  lbAuthors->setFont(SystemFont());
  lbAuthors->setGeometry(12, 187, 228, 74);
  bbAddAuthor = NewButton(QStringLiteral("bbAddAuthor"), QStringLiteral("+"), this);
  bbAddAuthor->move(12, 266);
  bbRemoveAuthor = NewButton(QStringLiteral("bbRemoveAuthor"), QStringLiteral("-"), this);
  bbRemoveAuthor->move(42, 266);
  bbRemoveAuthor->setEnabled(false);
  stJournalTitle = NewLabel(QStringLiteral("stJournalTitle"), QStringLiteral("Journal"), 57, this);
  stJournalTitle->move(12, 300);
  efJournalNameEdit = NewArea(QStringLiteral("efJournalNameEdit"), SmallFont(), false, this);
  efJournalNameEdit->setGeometry(74, 300, 166, 22);
  stDocumentTitle =
      NewLabel(QStringLiteral("stDocumentTitle"), QStringLiteral("Document Title"), 100, this);
  stDocumentTitle->move(12, 14);
  stYear = NewLabel(QStringLiteral("stYear"), QStringLiteral("Year"), 57, this);
  stYear->move(12, 394);
  efYear = NewField<CNumbersOnly>(QStringLiteral("efYear"), this);
  efYear->move(74, 394);
  stPage = NewLabel(QStringLiteral("stPage"), QStringLiteral("Pages"), 57, this);
  stPage->move(12, 493);
  efPage = NewField<QLineEdit>(QStringLiteral("efPage"), this);
  efPage->move(74, 491);
  stVolume = NewLabel(QStringLiteral("stVolume"), QStringLiteral("Volume"), 57, this);
  stVolume->move(12, 428);
  efVolume = NewField<QLineEdit>(QStringLiteral("efVolume"), this);
  efVolume->move(74, 428);
  efIssue = NewField<QLineEdit>(QStringLiteral("efIssue"), this);
  efIssue->move(74, 457);
  stIssue = NewLabel(QStringLiteral("stIssue"), QStringLiteral("Issue"), 57, this);
  stIssue->move(12, 459);
  efAbstract = NewArea(QStringLiteral("efAbstract"), SystemFont(), true, this);
  efAbstract->setGeometry(12, 116, 228, 47);
  stAbstract = NewLabel(QStringLiteral("stAbstract"), QStringLiteral("Document Abstract"), 158, this);
  stAbstract->move(12, 92);
  stURL = NewLabel(QStringLiteral("stURL"), QStringLiteral("URL"), 57, this);
  stURL->move(12, 346);
  efURL = NewArea(QStringLiteral("efURL"), SmallFont(), true, this);
  efURL->setGeometry(74, 345, 166, 37);
  stAuthors = NewLabel(QStringLiteral("stAuthors"), QStringLiteral("Authors (Last name, first name)"),
                       193, this);
  stAuthors->move(12, 166);

  // Placeholder texts shown until the first Display fills in a document.
  efTitleEdit->setPlainText(QStringLiteral("<document title>"));
  efJournalNameEdit->setPlainText(QStringLiteral("<journal name>"));
  efAbstract->setPlainText(QStringLiteral("<abstract>"));
  efURL->setPlainText(QStringLiteral("<url>"));
  // The areas whose height follows their text keep up with the typing, so
  // that no line scrolls out of sight while the text still fits.
  for (QTextEdit* area : {efTitleEdit, efAbstract, efJournalNameEdit, efURL})
    connect(area, &QTextEdit::textChanged, this, [this] { PositionControls(); });

  // The keyboard visits the abstract after the pages, although it is shown second.
  const QList<QWidget*> tabOrder = {efTitleEdit, lbAuthors, efJournalNameEdit, efYear, efVolume,
                                    efIssue,     efPage,    efAbstract,        efURL};
  // Links each control to the next in the list, giving one chain from the title to the URL.
  for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  ConnectHandlers();
  lbAuthors_Open();
  PanelStyle::SetBackColor(this, QColor(kBackColor));
  PositionControls();
}

// Without a document, the controls and m_shown keep what they held.
void ccDocumentInfoEdit::Display() {
  if (m_oDocument) DisplayDocument(m_oDocument);
}

void ccDocumentInfoEdit::DisplayDocument(const DocumentPtr& document) {
  efTitleEdit->setPlainText(document->sTitle());
  efAbstract->setPlainText(document->sAbstract());
  efURL->setPlainText(document->sURL());
  DisplayAuthors(document);
  const auto journal = document->Journal();
  efJournalNameEdit->setPlainText(journal ? journal->sName() : QString());
  // A year of 0 or less shows as an empty field, and YearFromText maps an empty field back to 0.
  efYear->setText(document->iYear() > 0 ? QString::number(document->iYear()) : QString());
  efPage->setText(document->sPageRange());
  efVolume->setText(document->sVolume());
  efIssue->setText(document->sIssue());
  // The snapshot is read back from the controls rather than taken from the record. Later
  // comparisons are therefore against exactly what the controls held after filling.
  m_shown = {efTitleEdit->toPlainText(), efAbstract->toPlainText(), efURL->toPlainText(),
             efJournalNameEdit->toPlainText(), efYear->text(), efPage->text(), efVolume->text(),
             efIssue->text()};
}

std::optional<int> ccDocumentInfoEdit::TypedYear() const {
  // An unchanged year text gives no value, so a year that was shown never throws. A changed text
  // is parsed and may throw. For example, clearing "1999" gives 0.
  if (efYear->text() == m_shown.year) return std::nullopt;
  return YearFromText(efYear->text());
}

std::optional<QString> ccDocumentInfoEdit::TypedJournalName() const {
  const QString journalText = efJournalNameEdit->toPlainText();
  // The comparison is made on the untrimmed text. Adding only a trailing space therefore counts as
  // a change, though it yields the same trimmed name.
  if (journalText == m_shown.journal) return std::nullopt;
  return journalText.trimmed();
}

// Reads the year first, so a changed year that is not valid throws before anything else is done.
QString ccDocumentInfoEdit::EditedBaseFileName() const {
  const std::optional<int> year = TypedYear();
  // The record as FinishEditing reads it again.
  DataFile::Document stored;
  // Returns "" when no document is set or its record cannot be loaded. The stored record, not
  // m_oDocument, supplies the values the user left alone.
  if (!m_oDocument || !stored.Load(m_oDocument->ID())) return QString();
  QString journal = stored.JournalName();
  if (const std::optional<QString> typed = TypedJournalName()) {
    const auto found = typed->isEmpty() ? nullptr : DataFile::Journal::LookupByName(*typed);
    // An existing journal gives its stored name, as FinishEditing would link that journal. An
    // unknown name is used as typed, and an empty one gives an empty journal name.
    journal = found ? found->sName() : *typed;
  }
  const auto authors = stored.Authors();
  // The first author comes from the stored record, and an empty list gives an empty last name.
  return DataFile::Document::BaseFileNameOf(journal, year.value_or(stored.iYear()),
                                            authors.empty() ? QString() : authors.front()->sLastname());
}

void ccDocumentInfoEdit::FinishEditing() {
  // A document must be set, since it is used without a check. Parsing the year first means an
  // invalid year throws before any reload or save.
  const std::optional<int> year = TypedYear();

  // The record as stored now: what others stored since Display stays.
  m_oDocument->Reload();
  const auto oldJournal = m_oDocument->Journal();
  auto journal = oldJournal;
  bool journalCreated = false;
  if (const std::optional<QString> journalName = TypedJournalName()) {
    // An empty name clears the journal. Otherwise a journal with that name is looked up.
    journal = journalName->isEmpty() ? nullptr : DataFile::Journal::LookupByName(*journalName);
    if (!journal && !journalName->isEmpty()) {
      journal = std::make_shared<DataFile::Journal>();
      journal->setsName(*journalName);
      // A new journal is saved before the document, so it already has an ID when the document
      // refers to it.
      journal->Save();
      journalCreated = true;
    }
  }
  m_oDocument->setJournal(journal);
  // Each text only when the user changed it.
  const auto write = [this](const QString& text, const QString& shown,
                            void (DataFile::Document::*set)(const QString&)) {
    // Calls the given setter through a member pointer; an unchanged text leaves the reloaded value
    // as it is.
    if (text != shown) (m_oDocument.get()->*set)(text);
  };
  write(efTitleEdit->toPlainText(), m_shown.title, &DataFile::Document::setsTitle);
  write(efURL->toPlainText(), m_shown.url, &DataFile::Document::setsURL);
  write(efAbstract->toPlainText(), m_shown.abstract, &DataFile::Document::setsAbstract);
  if (year) m_oDocument->setiYear(*year);
  write(efPage->text(), m_shown.pages, &DataFile::Document::setsPageRange);
  write(efVolume->text(), m_shown.volume, &DataFile::Document::setsVolume);
  write(efIssue->text(), m_shown.issue, &DataFile::Document::setsIssue);
  m_oDocument->Save();

  // A trashed document still refers to its journal: restored, it must find
  // it again rather than lose it or inherit a later journal with the same id.
  bool oldJournalDeleted = false;
  // The check runs after the save. When the journal stayed the same, the saved document still
  // refers to it, so it is kept.
  if (oldJournal && !IsReferenced(*oldJournal)) {
    oldJournal->Delete();
    oldJournalDeleted = true;
  }
  // The database changes above take effect whether or not a library is set. Only the library's
  // in-memory journal list depends on it.
  if (m_oDocumentLibrary) {
    if (journalCreated) m_oDocumentLibrary->Journals()->AppendCreated(journal);
    if (oldJournalDeleted) m_oDocumentLibrary->Journals()->Remove(oldJournal);
  }
}

void ccDocumentInfoEdit::DisplayAuthors(const DocumentPtr& document) {
  // Clears the list and adds one row per author in the document's order. The row tag keeps the
  // author object beside the shown name.
  lbAuthors->DeleteAllRows();
  for (const AuthorPtr& author : document->Authors()) {
    lbAuthors->AddRow();
    lbAuthors->setCell(lbAuthors->LastIndex(), 1, author->FullNameLastFirst());
    lbAuthors->setRowTag(lbAuthors->LastIndex(), author);
  }
}

void ccDocumentInfoEdit::PositionControls() {
  const int fullWidth = width() - 2 * kMargin;
  stDocumentTitle->setGeometry(kMargin, 14, fullWidth, stDocumentTitle->height());
  efTitleEdit->move(kMargin, Bottom(stDocumentTitle) + 1);
  TextAreas::SetWidth(efTitleEdit, fullWidth);
  // The title area grows with its text up to 60 pixels; past that its always-on scroll bar takes
  // over. The abstract below works the same way, capped at 70.
  efTitleEdit->resize(fullWidth, qMin(60, ContentHeight(efTitleEdit)));
  stAbstract->setGeometry(kMargin, Bottom(efTitleEdit) + kGap, fullWidth, stAbstract->height());
  efAbstract->move(kMargin, Bottom(stAbstract) + 1);
  TextAreas::SetWidth(efAbstract, fullWidth);
  efAbstract->resize(fullWidth, qMin(70, ContentHeight(efAbstract)));
  stAuthors->setGeometry(kMargin, Bottom(efAbstract) + kGap, fullWidth, stAuthors->height());
  lbAuthors->setGeometry(kMargin, Bottom(stAuthors) + 1, fullWidth,
                         qMax(80, (lbAuthors->ListCount() + 2) * lbAuthors->RowHeight()));
  bbAddAuthor->move(kMargin, Bottom(lbAuthors) + 3);
  bbRemoveAuthor->move(Right(bbAddAuthor) + 3, bbAddAuthor->y());

  // The rows beside a short label: a field of its own height at the label's top.
  const auto placeArea = [&](QLabel* label, QTextEdit* area, int top) {
    label->move(kMargin, top);
    area->move(Right(label), label->y());
    TextAreas::SetWidth(area, width() - kMargin - area->x());
    area->resize(area->width(), ContentHeight(area));
  };
  placeArea(stJournalTitle, efJournalNameEdit, Bottom(bbAddAuthor) + kGap);
  placeArea(stURL, efURL, Bottom(efJournalNameEdit) + kGap);
  // A one-line field keeps its own 85x22 size and is only placed beside its label.
  const auto placeField = [&](QLabel* label, QLineEdit* field, int top) {
    label->move(kMargin, top);
    field->move(Right(label), label->y());
  };
  placeField(stYear, efYear, Bottom(efURL) + kGap);
  placeField(stVolume, efVolume, Bottom(stYear) + kGap);
  placeField(stIssue, efIssue, Bottom(stVolume) + kGap);
  placeField(stPage, efPage, Bottom(stIssue) + kGap);
  // The widget's height is set to the bottom of the pages row plus 6.
  resize(width(), Bottom(efPage) + 6);
}
