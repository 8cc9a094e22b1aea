#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPlainTextEdit;
class winFullscreen;

// The floating notes window of the full-screen reader: the notes of the
// document read, always editable, 85 % opaque over the page. Closing it hands
// the whole text to the reader, which stores it, and unlinks it from the
// reader: only when something was typed in it, and only while the stored
// notes are still those it showed (newer notes stored elsewhere meanwhile
// are kept, and the user told: NoteChanges), and while the document is
// still there (one deleted meanwhile is told so). Notes refused by the disk
// (read-only, full, failing) or by a library file found damaged are told as
// not saved, and the window closes; any other failure keeps it open with
// the text.
class winFullscreenNotes : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOpacity = 0.85;

  explicit winFullscreenNotes(QWidget* parent = nullptr);
  ~winFullscreenNotes() override;

  // The reader that opened the window; without one a close keeps nothing.
  winFullscreen* wFullscreen() const { return m_wFullscreen; }
  void setwFullscreen(winFullscreen* reader) { m_wFullscreen = reader; }

  // The whole text of the notes area. Set, it is the text shown, from
  // which what is typed counts.
  QString NoteText() const;
  void setNoteText(const QString& text);
  // Whether the text differs from the one set by what was typed.
  bool Typed() const;

  QPlainTextEdit* efNotes() const { return m_efNotes; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Event_Open();

  QPlainTextEdit* m_efNotes = nullptr;
  // The text set, and the same as the area hands it back.
  QString m_sShown;
  QString m_sShownText;
  QPointer<winFullscreen> m_wFullscreen;
};
