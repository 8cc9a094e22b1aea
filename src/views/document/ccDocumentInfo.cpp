/*
 * Builds and fills the read-only info panel for one document. The constructor creates every
 * control with placeholder text and its colours, then lays out once. Display copies the document's
 * values in, and SetPropertyText puts a grey placeholder in place of any empty value.
 * PositionControls then stacks the controls from the top, each at the height of its wrapped text,
 * and gives the widget the height of its content. DisplayDocument decides whether the abstract is
 * shown, so layout must follow a Display for the abstract's space to be right.
 */
#include "views/document/ccDocumentInfo.h"

#include <QLabel>
#include <QLocale>

#include "controls/ControlFonts.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "views/document/PanelStyle.h"
#include "views/document/TextAreas.h"

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 5;
// A measured area is its lines high plus the margins above and below the text.
constexpr int kAreaMargin = 2 * ccReadOnlyTextArea::kTextMargin;

// Creates a read-only area with its object name, font, text and first place; the panel is its Qt
// parent and owns it.
ccReadOnlyTextArea* NewArea(const char* name, const QString& text, const QFont& font,
                            const QRect& place, QWidget* parent) {
  auto* area = new ccReadOnlyTextArea(parent);
  area->setObjectName(QString::fromLatin1(name));
  area->setFont(font);
  area->setPlainText(text);
  area->setGeometry(place);
  return area;
}

QLabel* NewValueLabel(const char* name, const QRect& place, QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Untitled"), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The top inset equals the text areas' text margin, so the value's first line sits level with
  // the text in the areas beside it.
  label->setContentsMargins(0, ccReadOnlyTextArea::kTextMargin, 0, 0);
  PanelStyle::SetTextColor(label, QColor(ccDocumentInfo::kTextColor));
  return label;
}

// Right-aligned caption with the same top inset as the value labels, so a caption and its value
// start on one line.
QLabel* NewRowLabel(const char* name, const QString& caption, const QRect& place, QWidget* parent) {
  QLabel* label = PanelStyle::NewLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  label->setContentsMargins(0, ccReadOnlyTextArea::kTextMargin, 0, 0);
  return label;
}

// Sets the area's width, then its height to that of its wrapped text.
void SizeToText(QTextEdit* area, int left, int top, int width) {
  area->move(left, top);
  TextAreas::SetWidth(area, width);
  // The height is the wrapped lines with no spare line, plus kAreaMargin.
  area->resize(width, TextAreas::MeasuredHeight(area, 0, kAreaMargin));
}

int Bottom(const QWidget* control) { return control->y() + control->height(); }

// An invalid date gives the caller's text, such as "Not read". Otherwise it gives the date, a
// space and the time, each in the default locale's short format.
QString DateText(const QDateTime& date, const QString& none) {
  if (!date.isValid()) return none;
  const QLocale locale;
  return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(date.time(), QLocale::ShortFormat);
}

}  // namespace

// The sizes given here are only a start, since PositionControls moves almost everything at once.
// It keeps some sizes, though: the row labels' width of 55, and the heights of the publication
// line and of the two date values.
ccDocumentInfo::ccDocumentInfo(QWidget* parent) : QWidget(parent) {
  resize(203, 300);
  const QFont small = ControlFonts::Font(QStringLiteral("SmallSystem"), 0);
  const QFont smallBold = ControlFonts::Font(QStringLiteral("SmallSystem"), 0, true);

  efTitle = NewArea("efTitle", QStringLiteral("<document title>"),
                    ControlFonts::Font(QStringLiteral("System"), 12, true), {11, 14, 172, 22}, this);
  efAuthors = NewArea("efAuthors", QStringLiteral("<document authors>"), small, {11, 48, 172, 22}, this);
  efPublicationInfo =
      NewArea("efPublicationInfo", QStringLiteral("<publication info>"), small, {11, 160, 172, 22}, this);
  efJournalName = NewArea("efJournalName", QStringLiteral("<journal name>"), smallBold,
                          {11, 126, 172, 22}, this);
  stReadLabel = NewRowLabel("stReadLabel", QStringLiteral("Read"), {11, 222, 55, 20}, this);
  stImportedLabel = NewRowLabel("stImportedLabel", QStringLiteral("Imported"), {11, 254, 55, 20}, this);
  stRead = NewValueLabel("stRead", {71, 222, 112, 20}, this);
  stImported = NewValueLabel("stImported", {71, 254, 112, 20}, this);
  efURL = NewArea("efURL", QStringLiteral("<url>"), small, {71, 194, 112, 20}, this);
  stURL = NewRowLabel("stURL", QStringLiteral("URL"), {11, 194, 55, 20}, this);
  stURL->setWordWrap(true);
  efAbstract = NewArea("efAbstract", QStringLiteral("<abstract>"), small, {11, 82, 172, 32}, this);

  PanelStyle::SetBackColor(this, QColor(kBackColor));
  // Only the text areas are coloured here; the labels got their colours in their helpers.
  for (ccReadOnlyTextArea* area :
       {efTitle, efAuthors, efJournalName, efPublicationInfo, efURL, efAbstract}) {
    PanelStyle::SetBackColor(area, QColor(kBackColor));
    PanelStyle::SetTextColor(area, QColor(kTextColor));
  }
  PositionControls();
}

// With no document the controls keep their current text, which at first is the constructor's
// placeholders.
void ccDocumentInfo::Display() {
  if (m_oDocument) DisplayDocument(m_oDocument);
}

void ccDocumentInfo::SetPropertyText(QTextEdit* field, const QString& value,
                                     const QString& placeholder) {
  // Only a truly empty value gets the placeholder, so a value made of spaces shows as it is, in
  // black.
  if (value.isEmpty()) {
    field->setPlainText(placeholder);
    PanelStyle::SetTextColor(field, QColor(kPlaceholderColor));
  } else {
    field->setPlainText(value);
    PanelStyle::SetTextColor(field, QColor(kTextColor));
  }
}

void ccDocumentInfo::DisplayDocument(const DocumentPtr& document) {
  SetPropertyText(efTitle, document->sTitle(), QStringLiteral("Untitled document"));
  // The abstract gets no placeholder. It is filled in any case but hidden when it holds only
  // whitespace, and PositionControls then leaves no room for it.
  efAbstract->setPlainText(document->sAbstract());
  efAbstract->setVisible(!document->sAbstract().trimmed().isEmpty());
  SetPropertyText(efAuthors, document->sAuthors(), QStringLiteral("Unknown authors"));
  const auto journal = document->Journal();
  // A document with no journal passes an empty name, so the placeholder "Unknown journal" shows.
  SetPropertyText(efJournalName, journal ? journal->sName() : QString(),
                  QStringLiteral("Unknown journal"));
  SetPropertyText(efPublicationInfo, document->sPublicationInfo(),
                  QStringLiteral("Unknown publication"));
  stRead->setText(DateText(document->dtLastRead(), QStringLiteral("Not read")));
  stImported->setText(DateText(document->dtImported(), QStringLiteral("Not imported")));
  // The URL gets no placeholder, so an empty URL leaves an empty area.
  efURL->setPlainText(document->sURL());
}

void ccDocumentInfo::PositionControls() {
  // At the first width of 203, fullWidth is 203 - 2*10 = 183.
  const int fullWidth = width() - 2 * kMargin;
  SizeToText(efTitle, kMargin, 14, fullWidth);
  int y = Bottom(efTitle) + kGap;
  // isHidden reports the hide done by DisplayDocument even while the panel itself is not on
  // screen, when isVisible would be false for every control.
  if (!efAbstract->isHidden()) {
    SizeToText(efAbstract, kMargin, y, fullWidth);
    y = Bottom(efAbstract) + kGap;
  }
  SizeToText(efAuthors, kMargin, y, fullWidth);
  SizeToText(efJournalName, kMargin, Bottom(efAuthors) + kGap, fullWidth);
  // The publication line keeps the height it was given when built rather than the height of its
  // text. It sits 3 pixels below the journal.
  efPublicationInfo->setGeometry(kMargin, Bottom(efJournalName) + 3, fullWidth,
                                 efPublicationInfo->height());
  stURL->move(kMargin, Bottom(efPublicationInfo) + kGap);
  // At a width of 203 this is 10 + 55 + 5 = 70, so the URL area is 183 - 70 = 113 wide.
  const int valueLeft = stURL->x() + stURL->width() + kGap;
  SizeToText(efURL, valueLeft, stURL->y(), fullWidth - valueLeft);
  stReadLabel->move(kMargin, Bottom(efURL) + kGap);
  stRead->setGeometry(stReadLabel->x() + stReadLabel->width() + kGap, stReadLabel->y(),
                      fullWidth - (stReadLabel->x() + stReadLabel->width() + kGap), stRead->height());
  stImportedLabel->move(kMargin, Bottom(stReadLabel) + kGap);
  stImported->setGeometry(stImportedLabel->x() + stImportedLabel->width() + kGap,
                          stImportedLabel->y(),
                          fullWidth - (stImportedLabel->x() + stImportedLabel->width() + kGap),
                          stImported->height());
  // The widget's height becomes the bottom of the last row plus 6, so the host's scroll area sees
  // the whole content.
  resize(width(), Bottom(stImported) + 6);
}
