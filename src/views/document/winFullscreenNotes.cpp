#include "views/document/winFullscreenNotes.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "views/document/NoteChanges.h"
#include "views/document/winFullscreen.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// The strip of window background under the text.
constexpr int kBottomStrip = 14;

}  // namespace

winFullscreenNotes::winFullscreenNotes(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Notes"));
  setMinimumSize(64, 64);
  resize(331, 285);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);

  m_efNotes = new QPlainTextEdit(this);
  m_efNotes->setObjectName(QStringLiteral("efNotes"));
  m_efNotes->setFrameShape(QFrame::NoFrame);
  m_efNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_efNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_efNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_efNotes->setTabChangesFocus(true);
  QPalette text = m_efNotes->palette();
  text.setColor(QPalette::Base, Qt::white);
  text.setColor(QPalette::Text, Qt::black);
  // The selection hides while the window is inactive.
  text.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  text.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  m_efNotes->setPalette(text);
  m_efNotes->setGeometry(0, 0, 331, 285 - kBottomStrip);

  Event_Open();
}

winFullscreenNotes::~winFullscreenNotes() = default;

void winFullscreenNotes::Event_Open() { setWindowOpacity(kOpacity); }

QString winFullscreenNotes::NoteText() const { return m_efNotes->toPlainText(); }

void winFullscreenNotes::setNoteText(const QString& text) {
  m_efNotes->setPlainText(text);
  m_sShown = text;
  // As the area hands it back: line ends such as "\r\n" come back as "\n".
  m_sShownText = NoteText();
}

bool winFullscreenNotes::Typed() const { return NoteText() != m_sShownText; }

void winFullscreenNotes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Locked to all four edges.
  m_efNotes->setGeometry(0, 0, width(), height() - kBottomStrip);
}

void winFullscreenNotes::closeEvent(QCloseEvent* event) {
  // Only what was typed here is stored, and never over notes stored
  // elsewhere since the window opened: those are newer, and kept; nor for
  // a document deleted meanwhile, which is told as such. Notes
  // that the disk or the library file refuses are told as not saved, and
  // the window closes all the same, so that the reader and the program can
  // always close. Any other failure keeps the window open with the text.
  const bool closing = AppServices::Guard(QStringLiteral("winFullscreenNotes.Event_Close"), [this] {
    if (!m_wFullscreen) return;
    const winFullscreen::DocumentPtr& document = m_wFullscreen->Document();
    const QString where = QStringLiteral("in the reader's Notes window");
    try {
      if (document && Typed()) {
        if (!DocumentRowExists(*document)) {
          TellDeletedWhileTyping(this, *document, where);
        } else if (StoredNotes(*document) != m_sShown) {
          TellNewerNotesKept(this, *document, where);
        } else {
          m_wFullscreen->SaveNotes(NoteText());
        }
      }
    } catch (const RuntimeException& e) {
      if (!IsRefusedWrite(e)) throw;
      const QString notDone =
          "The notes of " + (document ? DocumentNamed(document->sTitle()) : QStringLiteral("the document")) +
          " were not saved.";
      TellWriteRefused(this, notDone, e, RefusedWrite::kLost);
    }
    m_wFullscreen->setwNotes(nullptr);
  });
  event->setAccepted(closing);
}
