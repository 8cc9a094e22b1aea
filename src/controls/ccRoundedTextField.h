#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class cvRoundedTextFieldBorder;

// A search box with rounded ends: a borderless text field framed by four
// pieces, standing on the frame's middle rows, which the box paints itself.
// The left cap asks the owner for the search menu; the right cap turns into a
// clear button while the owner says a search is active.
class ccRoundedTextField : public QWidget {
  Q_OBJECT

 public:
  explicit ccRoundedTextField(QWidget* parent = nullptr);

  // The clear button shows while a search is active; a change repaints it.
  bool SearchActive() const;
  void setSearchActive(bool active);
  QString Text() const;
  void setText(const QString& text);

  cvRoundedTextFieldBorder* cvsDrop() const { return m_cvsDrop; }
  cvRoundedTextFieldBorder* cvsCancel() const { return m_cvsCancel; }
  cvRoundedTextFieldBorder* cvsSearchBoxTop() const { return m_cvsSearchBoxTop; }
  cvRoundedTextFieldBorder* cvsSearchBoxBottom() const { return m_cvsSearchBoxBottom; }
  QLineEdit* ef() const { return m_ef; }

  // Asked for every key the text field receives; true swallows the key.
  std::function<bool(const QString& key)> onKeyDown;

  QSize sizeHint() const override { return QSize(160, 31); }

 signals:
  // The text field's text changed: typed, set through setText or cleared.
  void TextChange();
  // The left cap was clicked; (x, y) is the release point in the cap's own
  // coordinates, so the pointer's position minus (x, y) is the cap's corner.
  void ShowSearchMenu(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PositionControls();

  cvRoundedTextFieldBorder* m_cvsDrop;
  cvRoundedTextFieldBorder* m_cvsCancel;
  cvRoundedTextFieldBorder* m_cvsSearchBoxTop;
  cvRoundedTextFieldBorder* m_cvsSearchBoxBottom;
  QLineEdit* m_ef;
};
