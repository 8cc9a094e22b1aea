#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPlainTextEdit;
class winFullscreen;

// The floating notes window of the full-screen reader: the notes of the
// document read, always editable, 85 % opaque over the page. Closing it hands
// the whole text to the reader, which stores it, and unlinks it from the
// reader; when the notes cannot be stored it stays open with the text, save
// where the library file was found damaged: that is told in the words of the
// notice of the damage, and the window closes.
class winFullscreenNotes : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOpacity = 0.85;

  explicit winFullscreenNotes(QWidget* parent = nullptr);
  ~winFullscreenNotes() override;

  // The reader that opened the window; without one a close keeps nothing.
  winFullscreen* wFullscreen() const { return m_wFullscreen; }
  void setwFullscreen(winFullscreen* reader) { m_wFullscreen = reader; }

  // The whole text of the notes area.
  QString NoteText() const;
  void setNoteText(const QString& text);

  QPlainTextEdit* efNotes() const { return m_efNotes; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Event_Open();

  QPlainTextEdit* m_efNotes = nullptr;
  QPointer<winFullscreen> m_wFullscreen;
};
