#include "foundation/widgets/ZNT_Alert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "foundation/AlertDetails.h"

namespace ZNT {
namespace {

// The widest an explanation is laid out before it wraps, in average
// characters of its font.
constexpr int kReadingWidth = 50;

AlertResponder& Responder() {
  static AlertResponder responder;
  return responder;
}

void SetIcon(QMessageBox& box, int iconCode) {
  switch (iconCode) {
    case kAlertStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case kAlertNote:
      box.setIcon(QMessageBox::Information);
      break;
    case kAlertCaution:
      box.setIcon(QMessageBox::Warning);
      break;
    case kAlertNoIcon:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case kAlertQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    default:
      break;
  }
}

// The box takes the width of its message and wraps the explanation at its
// longest word to fit under a short one: the explanation gets a reading
// width of its own, no wider than its longest line, and never narrower than
// a run that may not be broken (words joined by no-break spaces), which
// would be cut off.
void GiveExplanationRoom(QMessageBox& box) {
  auto* info = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  if (!info) return;
  info->setTextFormat(Qt::PlainText);
  const QFontMetrics metrics(info->font());
  int longestLine = 0;
  int longestRun = 0;
  for (const QString& line : info->text().split(QLatin1Char('\n'))) {
    longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
    for (const QString& run : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      longestRun = std::max(longestRun, metrics.horizontalAdvance(run));
  }
  info->setMinimumWidth(
      std::max(longestRun, std::min(longestLine, metrics.averageCharWidth() * kReadingWidth)));
}

int RunAlert(QWidget* parent, Qt::WindowModality modality, int iconCode, const QString& message,
             const QString& explanation, const QString& actionCaption, const QString& cancelCaption,
             const QString& alternateCaption, const QString& title) {
  QMessageBox box(parent);
  if (modality != Qt::ApplicationModal) box.setWindowModality(modality);
  if (!title.isEmpty()) box.setWindowTitle(title);
  SetIcon(box, iconCode);

  QPushButton* action = box.addButton(
      actionCaption.isEmpty() ? QMessageBox::tr("OK") : actionCaption, QMessageBox::AcceptRole);
  QPushButton* cancel =
      cancelCaption.isEmpty() ? nullptr : box.addButton(cancelCaption, QMessageBox::RejectRole);
  QPushButton* alternate = alternateCaption.isEmpty()
                               ? nullptr
                               : box.addButton(alternateCaption, QMessageBox::DestructiveRole);
  box.setDefaultButton(action);
  box.setEscapeButton(cancel ? static_cast<QAbstractButton*>(cancel) : action);

  // Messages may hold text from files or the web: show it as it is.
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  const auto [informative, details] = SplitDetails(explanation);
  box.setInformativeText(informative);
  if (!details.isEmpty()) box.setDetailedText(details);
  GiveExplanationRoom(box);

  QAbstractButton* pressed = nullptr;
  if (const AlertResponder responder = Responder()) {
    pressed = responder(box);
  } else {
    box.exec();
    pressed = box.clickedButton();
  }

  if (!pressed) return kAlertNone;
  if (pressed == action) return kAlertAction;
  if (pressed == alternate) return kAlertAlternate;
  if (pressed == cancel) return kAlertCancel;
  return kAlertNone;
}

}  // namespace

void SetAlertResponder(AlertResponder responder) { Responder() = std::move(responder); }

int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption, const QString& cancelCaption,
          const QString& alternateCaption) {
  return RunAlert(QApplication::activeWindow(), Qt::ApplicationModal, iconCode, message, explanation,
                  actionCaption, cancelCaption, alternateCaption, QString());
}

int AlertWithin(QWidget* window, int iconCode, const QString& message, const QString& explanation,
                const QString& actionCaption, const QString& cancelCaption,
                const QString& alternateCaption, const QString& title) {
  if (window) {
    window->show();
    window->raise();
    window->activateWindow();
  }
  return RunAlert(window, window ? Qt::WindowModal : Qt::ApplicationModal, iconCode, message, explanation,
                  actionCaption, cancelCaption, alternateCaption, title);
}

}  // namespace ZNT
