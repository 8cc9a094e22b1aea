/*
 * Stands in for the alert dialog while the recorder lives: each request's icon, text and
 * explanation is kept, and no button is answered.
 */
#include "alertrecorder_fixture.h"

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"

namespace testsupport {

AlertRecorder::AlertRecorder() {
  AppServices::SetAlertPresenter([this](int icon, const QString& text, const QString& explanation,
                                        const QString&, const QString&, const QString&) {
    m_shown << ShownAlert{icon, text, explanation};
    return int{ZNT::kAlertNone};
  });
}

// Clears the presenter rather than restoring any that was set before.
AlertRecorder::~AlertRecorder() { AppServices::SetAlertPresenter(nullptr); }

}  // namespace testsupport
