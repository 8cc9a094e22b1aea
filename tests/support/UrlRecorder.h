#pragma once

// Takes the desktop's place for opened URLs while it lives: keeps each URL
// handed over and answers whether the desktop took it. Header only; the test
// links foundation.

#include <QList>
#include <QUrl>

#include "foundation/DesktopUrl.h"

namespace testsupport {

class UrlRecorder {
 public:
  explicit UrlRecorder(bool succeed = true) {
    DesktopUrl::SetUrlOpener([this, succeed](const QUrl& url) {
      urls << url;
      return succeed;
    });
  }
  ~UrlRecorder() { DesktopUrl::SetUrlOpener({}); }
  UrlRecorder(const UrlRecorder&) = delete;
  UrlRecorder& operator=(const UrlRecorder&) = delete;

  QList<QUrl> urls;
};

}  // namespace testsupport
