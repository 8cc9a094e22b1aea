/*
 * Builds the document inspector's action bar and passes presses of its two buttons to the
 * inspector found through IDocumentInspectorActions::HostOf. Whether Match is on screen is worked
 * out in one place, ShowMatchButton, from the action button's own hidden state and the wanted
 * flag, and each setter that touches either ends by calling it.
 */
#include "views/document/ccDocumentStatusBar.h"

#include <QLabel>
#include <QPushButton>

#include "foundation/AppServices.h"
#include "views/document/BarControls.h"
#include "views/document/IDocumentInspectorActions.h"

ccDocumentStatusBar::ccDocumentStatusBar(QWidget* parent) : ccBottomBar(256, 32, parent) {
  const QString font = QStringLiteral("SmallSystem");
  m_pbEdit = BarControls::MakeButton(this, QStringLiteral("pbEdit"), QStringLiteral("Edit"), font,
                              QRect(182, 5, 68, 18));
  m_pbMatch = BarControls::MakeButton(this, QStringLiteral("pbMatch"), QStringLiteral("Match"), font,
                               QRect(105, 5, 68, 18));
  LockRight(m_pbEdit);
  LockRight(m_pbMatch);

  m_stNotice = BarControls::MakeLabel(this, QStringLiteral("stNotice"),
                                      QStringLiteral("Document is in the trash"),
                                      Qt::AlignLeft | Qt::AlignVCenter, font, QRect(6, 4, 167, 20));
  m_stNotice->hide();
  // In a narrow inspector the notice reaches under the action button, whose
  // face stays the mouse's everywhere.
  m_stNotice->setAttribute(Qt::WA_TransparentForMouseEvents);

  connect(m_pbEdit, &QPushButton::clicked, this, &ccDocumentStatusBar::pbEdit_Action);
  connect(m_pbMatch, &QPushButton::clicked, this, &ccDocumentStatusBar::pbMatch_Action);
}

QString ccDocumentStatusBar::ActionCaption() const { return m_pbEdit->text(); }

void ccDocumentStatusBar::setActionCaption(const QString& caption) { m_pbEdit->setText(caption); }

// isHidden rather than isVisible: isVisible also reads false while the bar or one of its parents
// is off screen, which would keep Match hidden after the bar is shown again.
bool ccDocumentStatusBar::ButtonsVisible() const { return !m_pbEdit->isHidden(); }

void ccDocumentStatusBar::setButtonsVisible(bool visible) {
  m_pbEdit->setHidden(!visible);
  // Recomputed after the action button changes, so that showing it again brings back a Match that
  // is still wanted.
  ShowMatchButton();
  if (!visible) m_stNotice->hide();
}

void ccDocumentStatusBar::setMatchButtonVisible(bool visible) {
  m_bMatchVisible = visible;
  ShowMatchButton();
}

void ccDocumentStatusBar::ShowMatchButton() {
  // For example, setMatchButtonVisible(true) while the action button is hidden leaves Match
  // hidden; a later setButtonsVisible(true) then shows it.
  m_pbMatch->setHidden(!(ButtonsVisible() && m_bMatchVisible));
}

void ccDocumentStatusBar::pbEdit_Action() {
  AppServices::Guard(QStringLiteral("ccDocumentStatusBar.pbEdit_Action"), [this] {
    // HostOf gives null outside an inspector, and the press is then dropped.
    if (IDocumentInspectorActions* inspector = IDocumentInspectorActions::HostOf(this)) inspector->EditAction();
  });
}

void ccDocumentStatusBar::pbMatch_Action() {
  AppServices::Guard(QStringLiteral("ccDocumentStatusBar.pbMatch_Action"), [this] {
    if (IDocumentInspectorActions* inspector = IDocumentInspectorActions::HostOf(this)) inspector->MatchAction();
  });
}
