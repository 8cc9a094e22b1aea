/*
 * Shows the About box: the logo centred over a light fill, the application's name, its version and
 * two more text labels, in a window of fixed size. At most one box is open: Instance returns the
 * open box or makes a new one, and a box forgets itself when closed and then deletes itself.
 * Clicking the version label switches it between the short version and the full version with build
 * number and build date.
 */
#include "app/winAboutBox.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "app/AppVersion.h"
#include "app/ShellControls.h"
#include "controls/Pictures.h"
#include "foundation/PixelRatio.h"

namespace {

constexpr QRgb kBackground = 0xEAF2F5;

// A static local, made on first use. QPointer turns null when the box is deleted, so Instance
// never returns a deleted box.
QPointer<winAboutBox>& OpenBox() {
  static QPointer<winAboutBox> box;
  return box;
}

// The logo at its own size, centred (our logo is an icon, not a banner as
// wide as the box); the rest shows the window's background.
class LogoCanvas : public QWidget {
 public:
  explicit LogoCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appIcon"));
  }

 protected:
  // Draws nothing without a logo image. The logo is sized by PixelRatio::SizeOf and centred in the
  // canvas; the rest is left unpainted, so the window's fill shows.
  void paintEvent(QPaintEvent*) override {
    const QImage logo = Pictures::logo();
    if (logo.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect place(QPoint(0, 0), PixelRatio::SizeOf(logo));
    place.moveCenter(rect().center());
    painter.drawImage(place, logo);
  }
};

// A label of the box: centred text, on one line or on several.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& place, bool multiLine) {
  return ShellControls::MakeLabel(parent, name, QString(), place, multiLine,
                                  multiLine ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
}

}  // namespace

winAboutBox* winAboutBox::Instance() {
  QPointer<winAboutBox>& box = OpenBox();
  if (!box) box = new winAboutBox;
  return box;
}

winAboutBox::winAboutBox()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("winAboutBox"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString());
  setFixedSize(500, 331);

  auto* appIcon = new LogoCanvas(this);
  appIcon->setGeometry(0, 0, 500, 160);
  m_Name = MakeLabel(this, "Name", QRect(129, 172, 243, 20), false);
  QFont bold = m_Name->font();
  bold.setBold(true);
  m_Name->setFont(bold);
  m_appVer = MakeLabel(this, "appVer", QRect(129, 195, 243, 20), false);
  // The label has no click signal of its own, so its presses are caught in eventFilter.
  m_appVer->installEventFilter(this);
  m_Information = MakeLabel(this, "Information", QRect(129, 219, 243, 42), true);
  m_Credits = MakeLabel(this, "Credits", QRect(129, 273, 243, 38), true);

  // The box opens with the short version, and appTextID is then 1.
  Event_Open();
}

void winAboutBox::Event_Open() { setAppText(); }

void winAboutBox::setAppText() {
  const QString version = QCoreApplication::translate("winAboutBox", "Version");
  // appTextID alternates between the two forms: 0 gives "Version " and ShortVersion; 1 gives, say,
  // "Version 2.1.0, Build 7, on " and the build date in the system's short format.
  if (appTextID == 0) {
    m_appVer->setText(version + QLatin1Char(' ') + AppVersion::ShortVersion());
  } else {
    const QString date =
        QLocale::system().toString(AppVersion::BuildDate().date(), QLocale::ShortFormat);
    m_appVer->setText(version + QStringLiteral(" %1.%2.%3, Build %4, ")
                                    .arg(AppVersion::MajorVersion())
                                    .arg(AppVersion::MinorVersion())
                                    .arg(AppVersion::BugVersion())
                                    .arg(AppVersion::NonReleaseVersion()) +
                      QCoreApplication::translate("winAboutBox", "on") + QLatin1Char(' ') + date);
  }
  // Flipped after each text, so the next call shows the other form.
  appTextID = (appTextID + 1) % 2;
}

bool winAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // Returns the base result, so the press still reaches the label.
  if (watched == m_appVer && event->type() == QEvent::MouseButtonPress) setAppText();
  return QWidget::eventFilter(watched, event);
}

void winAboutBox::closeEvent(QCloseEvent* event) {
  // A closed box is ended: the next About command makes a new one.
  if (OpenBox() == this) OpenBox() = nullptr;
  QWidget::closeEvent(event);
}

void winAboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The box paints only its fill; the logo canvas and the labels draw over it.
  painter.fillRect(rect(), QColor(kBackground));
}
