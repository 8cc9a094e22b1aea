#pragma once

#include <QImage>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "toolbar/PTBButton.h"
#include "toolbar/PTBList.h"
#include "toolbar/PTBStyle.h"

// The program's toolbar: a self-drawn bar of named buttons, spacers and
// embedded controls. The owner declares the available items once; the bar
// lays the visible ones out in a row (or a column) for its display mode,
// paints them through a replaceable drawing style into an off-screen picture,
// and moves the buttons that do not fit into an overflow menu behind a
// chevron.
//
// Display modes: 0 big icons with labels, 1 small icons with labels, 2 big
// icons, 3 small icons, 4 labels only; 5 asks for the customise dialog.
class PaneToolBar : public QWidget {
  Q_OBJECT

 public:
  // Pops a menu up at a screen point and waits for the user: answers the
  // chosen entry (also one in a submenu), or null when the menu was
  // dismissed. Unset, the menu is shown with QMenu::exec.
  using MenuPopUp = std::function<QAction*(QMenu& menu, const QPoint& screenPos)>;

  explicit PaneToolBar(QWidget* parent = nullptr);
  ~PaneToolBar() override;

  // Set-up and display modes.
  // Places and configures the bar; a mode outside 1 to 4 becomes 0. The
  // style is required.
  virtual void Setup(const QString& name, int left, int top, int width, int height,
                     bool vertical, std::shared_ptr<PTBStyle> style, int mode, bool preference,
                     int iconSize);
  // Switches the display mode (0 to 4), or opens the customise dialog (5).
  // A negative mode is stored but changes no flag; a mode above 5 does nothing.
  virtual void SetToolbarStyle(int mode);
  // The mode that the three display flags express, 5 when they express none.
  virtual int GetToolbarStyle() const;
  virtual void SetButtonStyle(std::shared_ptr<PTBStyle> style);
  // Asks for a repaint of the whole bar; it never erases first.
  virtual void Refresh(bool erase = false);
  virtual bool UseCaption() const { return m_UseCaption; }
  virtual bool UseIcon() const { return m_UseIcon; }
  virtual bool Vertical() const { return m_Vertical; }
  virtual bool IsDragging() const { return m_IsDragging; }
  bool SmallIcon() const { return m_SmallIcon; }
  int ToolbarStyle() const { return m_ToolbarStyle; }
  int DefaultStyle() const { return m_DefaultStyle; }
  bool IsPreference() const { return m_IsPreference; }
  int IconSize() const { return m_IconSize; }
  bool IsSelected() const { return m_IsSelected; }
  bool NoCustomize() const { return m_NoCustomize; }
  void setNoCustomize(bool value) { m_NoCustomize = value; }
  const std::shared_ptr<PTBStyle>& ButtonStyle() const { return m_ButtonStyle; }

  // Items. The create operations only append; the owner lays the bar out
  // with Update afterwards. Icons that are not square are strips holding the
  // icon in their left half and the mask in their right half.
  virtual void CreateButton(const QString& name, const QString& caption, const QString& helpTag,
                            const QImage& icon, const QImage& iconMask, const QImage& icon16,
                            const QImage& iconMask16, bool visible, bool enabled,
                            QMenu* menu = nullptr);
  virtual void CreateControl(const QString& name, const QString& caption, const QString& helpTag,
                             bool visible, QWidget* control, bool stretch);
  virtual void CreateSpacer(bool visible);
  // Look-ups by name act on the first available item of that name.
  virtual bool ButtonEnabled(const QString& name) const;
  virtual bool ButtonSelected(const QString& name) const;
  virtual void EnableButton(const QString& name, bool enabled);
  virtual void EnableAll(bool enabled);
  virtual void SelectButton(const QString& name, bool selected);
  // Moves the available item at position from to position to (the other
  // items close up behind it) and renumbers every item's Index. A position
  // outside the list leaves the items as they were. Neither lays the bar out
  // nor repaints.
  virtual void ReplaceArrayItem(int from, int to);

  std::vector<std::shared_ptr<PTBList>>& ButtonsAvail() { return m_ButtonsAvail; }
  const std::vector<std::shared_ptr<PTBList>>& ButtonsAvail() const { return m_ButtonsAvail; }
  const std::vector<std::shared_ptr<PTBButton>>& ButtonsUsed() const { return m_ButtonsUsed; }

  // The layout pass: rebuilds the laid-out buttons from the visible items,
  // fits a horizontal bar's height to the mode, lets the one stretching
  // control take up free width, and asks for a repaint.
  virtual void Update();

  // Icon helpers. IconResize scales a picture so that its longer side is
  // size, keeping its proportions (no side becomes smaller than one pixel).
  static QImage IconResize(const QImage& picture, int size);
  static QImage ExtractIcon(const QImage& strip);
  static QImage ExtractMask(const QImage& strip);

  // Painting. Event_Paint is the paint handler: it paints the background and
  // the buttons that fit into the off-screen picture, copies that to the
  // picture the bar shows, and lets the stretching control settle.
  void Event_Paint();
  const QImage& Buffer() const { return m_gBuffer; }
  const QImage& Screen() const { return m_Screen; }
  bool HasMore() const { return m_hasMore; }
  int TotalVisibleButtons() const { return m_TotalVisibleButtons; }
  int LastButtonEnd() const { return m_LastButtonEnd; }
  QMenu* MoreMenu() const { return m_MoreMenu.get(); }
  const std::shared_ptr<PTBButton>& StretchBtn() const { return m_StretchBtn; }
  bool EraseBackground() const { return m_EraseBackground; }

  // Public drawing helpers, for any painter: a vertical blend from the second
  // colour at the top to the first at the bottom, and a caption broken into
  // lines at the wrap width, each line centred in the box, the last line's
  // baseline at y.
  virtual void DrawGradient(QPainter& g, int x, int y, int width, int height,
                            const QColor& first, const QColor& second);
  virtual void DrawMultiLineText(QPainter& g, const QString& text, int x, int y, int wrapWidth,
                                 int boxWidth);

  // The mouse, as the bar's widget events hand it on. Event_MouseDown answers
  // whether the bar follows the press; commandKey is Ctrl held, contextual a
  // press of the context-menu button. A press with Ctrl held drags the button
  // along the bar, and it changes places with each neighbour it passes,
  // unless NoCustomize is set or the bar is preference-style.
  bool Event_MouseDown(int x, int y, bool commandKey = false, bool contextual = false);
  void Event_MouseDrag(int x, int y);
  void Event_MouseExit();
  void Event_MouseMove(int x, int y);
  void Event_MouseUp(int x, int y);
  void setMenuPopUp(MenuPopUp popUp) { m_MenuPopUp = std::move(popUp); }

  // Events and focus.
  virtual void HelpTagShow(const QString& text);
  virtual void MouseClick(PTBButton* button);
  // The owner declares the bar's window inactive (True) or active again:
  // every button then paints disabled, and hover and presses are ignored.
  virtual void LostFocus(bool lost);
  bool hasLostFocus() const { return m_hasLostFocus; }

 signals:
  void Action(const QString& name, const QString& caption);
  void HelpTagText(const QString& text);
  void MouseOver(const QString& name);
  void Resized(int left, int top, int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

  // Opens a new customise dialog (PTBWindow) for display mode 5; it is a
  // child of the bar, modal, and deletes itself when it closes. The call
  // returns once the dialog is shown.
  virtual void CustomizeToolbar();
  // The view menu of display modes, offered on a contextual click unless
  // NoCustomize is set or the bar is preference-style.
  virtual void ShowToolbarMenu();

 private:
  friend class PTBButton;
  friend class PTBWindow;

  void ReIndexArray();
  void DragStep(int x, int y);
  void DragReorderHor(int x, int lastIndex);
  void DragReorderVert(int y, int lastIndex);
  void DragReorder(int along, int previous, int lastIndex, const QString& back,
                   const QString& forward);
  // Pops a menu up through the injected pop-up, else modally.
  QAction* PopUp(QMenu& menu, const QPoint& screenPos);

  PTBStyle& RequireStyle() const;
  void SetBarHeight(int height);
  int GetAvailableButtonWidth(const PTBList& item, const QImage& icon, int gap);
  int GetAvailableButtonHeight(const PTBList& item, int gap);
  int GetButtonHeight() const;
  static int GetTextHeight(const QFont& font, const QString& text, int width);
  void StretchControl();
  void DeselectAllButtons();

  bool PrepareBuffer();
  // Whether the picture covers the bar at its present size and pixel ratio.
  bool FitsBar(const QImage& picture) const;
  void PrepareButtons(int x, int y, int width, int height);
  void DrawButtonsPaint(PTBButton& button, QPainter& g);
  void DrawButtonsHide(PTBButton& button);
  void SetErase();
  void RefreshControls();
  bool EnsureScreen();
  void DrawButton(int x, int y, int width, int height);
  // Paints one button into the off-screen picture and copies its rectangle
  // to the screen; false when the bar went away meanwhile.
  bool RepaintThroughBuffer(const std::shared_ptr<PTBButton>& button,
                            void (PTBButton::*look)(QPainter&));
  // Paints one button straight onto the picture the bar shows.
  void PaintOnScreen(const std::shared_ptr<PTBButton>& button, void (PTBButton::*look)(QPainter&));
  int ShownLast() const;
  int MoreArrowWidth();

  std::shared_ptr<PTBButton> GetCurrentButton(int x, int y) const;
  void MouseOverAt(int x, int y);
  void ResetMouse();
  bool MouseDownCheck(int x, int y, bool startDrag);
  void PreferenceChanged(int x, int y);
  QString ShowPopUpMenu(QMenu* menu, const QPoint& screenPos);

  std::vector<std::shared_ptr<PTBList>> m_ButtonsAvail;
  std::vector<std::shared_ptr<PTBButton>> m_ButtonsUsed;
  std::shared_ptr<PTBStyle> m_ButtonStyle;
  int m_ToolbarStyle = 0;
  int m_DefaultStyle = 0;
  bool m_UseCaption = false;
  bool m_UseIcon = false;
  bool m_SmallIcon = false;
  int m_IconSize = 0;
  bool m_Vertical = false;
  bool m_IsPreference = false;
  bool m_IsSelected = false;
  bool m_NoCustomize = false;
  bool m_FoundStretch = false;
  std::shared_ptr<PTBButton> m_StretchBtn;
  int m_StretchDefault = 0;
  int m_StretchStart = 0;
  int m_StretchWidth = 0;
  int m_LastButtonEnd = 0;
  int m_TotalVisibleButtons = 0;
  bool m_hasMore = false;
  std::shared_ptr<QMenu> m_MoreMenu;
  QImage m_gBuffer;
  QImage m_Screen;
  bool m_EraseBackground = false;
  bool m_FullPaintPending = true;
  std::shared_ptr<PTBButton> m_MouseMoveBtn;
  std::shared_ptr<PTBButton> m_initialButton;
  bool m_HasReset = false;
  bool m_IsMouseDown = false;
  bool m_MouseExitedButton = false;
  bool m_hasLostFocus = false;
  bool m_IsDragging = false;
  int m_DragX = 0;
  int m_DragY = 0;
  int m_DragIndex = 0;
  int m_DragIndexOld = 0;
  int m_DragEnd = 0;
  QString m_DragDirection;
  bool m_FollowPress = false;
  MenuPopUp m_MenuPopUp;
};
