// Web addresses from records reach the browser only when they are http or
// https pages; anything else is refused with a message dialog.
#include <gtest/gtest.h>

#include <QUrl>

#include "alertrecorder_fixture.h"
#include "foundation/DesktopUrl.h"
#include "support/QtPrinters.h"
#include "support/UrlRecorder.h"

namespace {

using testsupport::AlertRecorder;
using testsupport::UrlRecorder;

TEST(DesktopUrl, OpensOnlyWebPages) {
  struct Case {
    const char* address;
    const char* opened;  // the URL handed to the desktop; nullptr when refused
  };
  const Case cases[] = {
      {"https://example.org/paper?id=1&x=2", "https://example.org/paper?id=1&x=2"},
      {"http://example.org", "http://example.org"},
      {"  HTTPS://Example.org/a b  ", "https://example.org/a%20b"},
      {"", nullptr},
      {"   ", nullptr},
      {"file:///etc/passwd", nullptr},
      {"/home/user/paper.pdf", nullptr},
      {"www.example.org/paper", nullptr},
      {"javascript:alert(1)", nullptr},
      {"mailto:someone@example.org", nullptr},
      {"ftp://example.org/paper.pdf", nullptr},
      {"smb://server/share", nullptr},
      {"http:/no-host", nullptr},
      {"https://", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    UrlRecorder desktop;
    AlertRecorder alerts;
    const bool opened = DesktopUrl::OpenWebAddress(QString::fromUtf8(c.address));
    if (c.opened) {
      EXPECT_TRUE(opened);
      ASSERT_EQ(desktop.urls.size(), 1);
      EXPECT_EQ(desktop.urls[0].toString(QUrl::FullyEncoded), QString::fromUtf8(c.opened));
      EXPECT_TRUE(alerts.Shown().isEmpty());
    } else {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(desktop.urls.isEmpty());
      ASSERT_EQ(alerts.Shown().size(), 1);
      EXPECT_EQ(alerts.Shown()[0].text, QStringLiteral("The web address cannot be opened."));
      const QString shown = QString::fromUtf8(c.address).trimmed();
      if (!shown.isEmpty()) {
        EXPECT_TRUE(alerts.Shown()[0].explanation.contains(shown));
      }
    }
  }
}

TEST(DesktopUrl, ABrowserThatCannotStartIsReported) {
  UrlRecorder desktop(false);
  AlertRecorder alerts;
  EXPECT_FALSE(DesktopUrl::OpenWebAddress(QStringLiteral("https://example.org/")));
  EXPECT_EQ(desktop.urls.size(), 1);
  ASSERT_EQ(alerts.Shown().size(), 1);
  EXPECT_TRUE(alerts.Shown()[0].explanation.contains(QStringLiteral("https://example.org/")));
}

}  // namespace
