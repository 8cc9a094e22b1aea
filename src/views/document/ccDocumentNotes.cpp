#include "views/document/ccDocumentNotes.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

#include "controls/ControlFonts.h"
#include "database/Document.h"
#include "views/document/NoteChanges.h"
#include "views/document/PanelStyle.h"

ccDocumentNotes::ccDocumentNotes(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(223, 320);

  m_efNotes = new QPlainTextEdit(this);
  m_efNotes->setObjectName(QStringLiteral("efNotes"));
  m_efNotes->setGeometry(kMargin, kMargin, 213, 310);
  m_efNotes->setReadOnly(true);
  // Read-only, the area takes no focus: no caret, no focus frame.
  m_efNotes->setFocusPolicy(Qt::NoFocus);
  m_efNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_efNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_efNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The Tab key moves the focus on instead of typing a tab.
  m_efNotes->setTabChangesFocus(true);
  m_efNotes->setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  PanelStyle::SetTextColor(m_efNotes, Qt::black);

  PanelStyle::SetBackColor(this, QColor::fromRgb(PanelStyle::kBackColor));
  PanelStyle::SetBackColor(m_efNotes, QColor::fromRgb(PanelStyle::kBackColor));
}

void ccDocumentNotes::DisplayDocument(const DocumentPtr& document) {
  const QString notes = document->Notes();
  m_efNotes->setPlainText(notes);
  m_efNotes->document()->setModified(false);
  m_oDocument = document;
  m_sShown = notes;
}

QString ccDocumentNotes::Text() const {
  // The raw text, so that characters such as non-breaking spaces stay as
  // typed; only the area's own line separators become "\n".
  QString text = m_efNotes->document()->toRawText();
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  }
  return text;
}

bool ccDocumentNotes::FinishEditing() {
  if (!m_bIsEditing || !m_oDocument) return true;
  // Notes the user left alone stay as stored: the area would hand back line
  // ends such as "\r\n" as "\n".
  if (!m_efNotes->document()->isModified()) return true;
  // Compared with the notes as stored, read again when the document was:
  // a text typed and erased writes nothing, not even an empty notes row.
  const QString text = Text();
  if (text == m_oDocument->Notes()) return true;
  // Notes stored elsewhere (the reader's Notes window) since they were
  // shown here are newer than what was typed over the older ones.
  if (!m_oDocument->IsNew() && StoredNotes(*m_oDocument) != m_sShown) return false;
  m_oDocument->setNotes(text);
  return true;
}

void ccDocumentNotes::RefreshUntouched() {
  if (!m_oDocument || m_efNotes->document()->isModified()) return;
  DisplayDocument(m_oDocument);
}

void ccDocumentNotes::setIsEditing(bool editing) {
  if (editing == m_bIsEditing) return;
  m_bIsEditing = editing;
  m_efNotes->setReadOnly(!editing);
  m_efNotes->setFocusPolicy(editing ? Qt::StrongFocus : Qt::NoFocus);
  if (!editing && m_efNotes->hasFocus()) m_efNotes->clearFocus();
  PanelStyle::SetBackColor(m_efNotes, editing ? QColor(Qt::white) : palette().color(QPalette::Window));
}

void ccDocumentNotes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_efNotes->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}
