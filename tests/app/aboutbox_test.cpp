#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/AppVersion.h"
#include "app/winAboutBox.h"
#include "foundation/widgets/MenuHandlers.h"

namespace {

const QString kShort = "Version 1.0.5";

QString LongForm(const QString& version, const QString& on) {
  return QStringLiteral("%1 1.0.5, Build %2, %3 %4")
      .arg(version)
      .arg(AppVersion::NonReleaseVersion())
      .arg(on, QLocale::system().toString(AppVersion::BuildDate().date(), QLocale::ShortFormat));
}

void ClickVersion(winAboutBox* box) { QTest::mouseClick(box->appVer(), Qt::LeftButton); }

TEST(AboutBox, ShortFormLongFormOnAClickAndShortAgain) {
  App app;
  ASSERT_TRUE(MenuHandlers::Dispatch("HelpAboutSheafwell"));
  QPointer<winAboutBox> box = winAboutBox::Instance();
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->size(), QSize(500, 331));
  EXPECT_EQ(box->Name()->text(), "Sheafwell");
  EXPECT_EQ(box->Information()->text(),
            "Build: " + QString::number(AppVersion::NonReleaseVersion()));
  EXPECT_EQ(box->Credits()->text(), App::RightsLine());
  EXPECT_EQ(box->appVer()->text(), kShort);

  ClickVersion(box);
  EXPECT_EQ(box->appVer()->text(), LongForm("Version", "on"));

  // About again: the same box, the long form kept.
  ASSERT_TRUE(MenuHandlers::Dispatch("HelpAboutSheafwell"));
  EXPECT_EQ(winAboutBox::Instance(), box.data());
  EXPECT_EQ(box->appVer()->text(), LongForm("Version", "on"));

  ClickVersion(box);
  EXPECT_EQ(box->appVer()->text(), kShort);
  ClickVersion(box);

  // Closing ends the box; the next one starts short.
  box->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
  ASSERT_TRUE(MenuHandlers::Dispatch("HelpAboutSheafwell"));
  box = winAboutBox::Instance();
  EXPECT_EQ(box->appVer()->text(), kShort);
  box->close();
}

// The box opens over the window in front, whole on its screen, also when
// that window hangs over the screen's edge.
TEST(AboutBox, OpensOverTheWindowInFront) {
  App app;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QRect owner;
  };
  const Case cases[] = {
      {"in the middle", QRect(100, 120, 600, 500)},
      {"over the bottom right corner", QRect(screen.right() - 150, screen.bottom() - 100, 600, 500)},
      {"over the top left corner", QRect(-400, -300, 500, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget owner;
    owner.setGeometry(c.owner);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ASSERT_TRUE(MenuHandlers::Dispatch("HelpAboutSheafwell"));
    QPointer<winAboutBox> box = winAboutBox::Instance();
    QCoreApplication::processEvents();
    const QRect frame = box->frameGeometry();
    EXPECT_TRUE(screen.contains(frame));
    if (screen.contains(owner.frameGeometry())) {
      EXPECT_LE(std::abs(frame.center().x() - owner.frameGeometry().center().x()), 1);
      EXPECT_TRUE(owner.frameGeometry().contains(frame));
    }
    delete box;
  }
}

// Translates the box's two words.
class Words : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* text, const char*, int) const override {
    if (QLatin1String(context) != QLatin1String("winAboutBox")) return QString();
    if (QLatin1String(text) == QLatin1String("Version")) return "Versi\u00f3n";
    if (QLatin1String(text) == QLatin1String("on")) return "del";
    return QString();
  }
};

TEST(AboutBox, TakesItsWordsFromTheTranslations) {
  Words words;
  QCoreApplication::installTranslator(&words);
  winAboutBox* box = winAboutBox::Instance();
  EXPECT_EQ(box->appVer()->text(), "Versi\u00f3n 1.0.5");
  box->setAppText();
  EXPECT_EQ(box->appVer()->text(), LongForm("Versi\u00f3n", "del"));
  QCoreApplication::removeTranslator(&words);
  delete box;
}

}  // namespace
