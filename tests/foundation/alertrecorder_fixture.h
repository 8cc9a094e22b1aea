#pragma once

#include <QList>
#include <QString>

namespace testsupport {

// What a message dialog was asked to show.
struct ShownAlert {
  int icon = 0;  // ZNT::AlertIcon
  QString text;
  QString explanation;
};

// Takes the place of the application's message dialog (AppServices::Alert)
// while it lives, pressing no button, and keeps what was asked for.
class AlertRecorder {
 public:
  AlertRecorder();
  ~AlertRecorder();
  AlertRecorder(const AlertRecorder&) = delete;
  AlertRecorder& operator=(const AlertRecorder&) = delete;

  const QList<ShownAlert>& Shown() const { return m_shown; }

 private:
  QList<ShownAlert> m_shown;
};

}  // namespace testsupport
