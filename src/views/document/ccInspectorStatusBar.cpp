/*
 * A bottom bar with one button at its right end; the owning inspector sets its caption and
 * visibility, and a press is re-emitted as EditAction.
 */
#include "views/document/ccInspectorStatusBar.h"

#include <QPushButton>

#include "foundation/AppServices.h"
#include "views/document/BarControls.h"

ccInspectorStatusBar::ccInspectorStatusBar(QWidget* parent) : ccBottomBar(256, 32, parent) {
  m_pbEdit = BarControls::MakeButton(this, QStringLiteral("pbEdit"), QStringLiteral("Edit"),
                              QStringLiteral("System"), QRect(173, 5, 77, 20));
  // Keeps the button at the bar's right end as the bar changes width.
  LockRight(m_pbEdit);
  connect(m_pbEdit, &QPushButton::clicked, this, &ccInspectorStatusBar::pbEdit_Action);
}

QString ccInspectorStatusBar::ActionCaption() const { return m_pbEdit->text(); }

void ccInspectorStatusBar::setActionCaption(const QString& caption) { m_pbEdit->setText(caption); }

bool ccInspectorStatusBar::ShowActionButton() const { return !m_pbEdit->isHidden(); }

void ccInspectorStatusBar::setShowActionButton(bool show) { m_pbEdit->setHidden(!show); }

void ccInspectorStatusBar::pbEdit_Action() {
  // Directly connected slots run within this emit, so they run inside the guard under this label.
  AppServices::Guard(QStringLiteral("ccInspectorStatusBar.pbEdit_Action"), [this] { emit EditAction(); });
}
