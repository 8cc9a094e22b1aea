#include "foundation/ZNT_Email.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/DesktopUrl.h"
#include "foundation/ZNT_StartProgram.h"

namespace ZNT_Email {
namespace {

QString FailureMessage() {
  return QCoreApplication::translate("ZNT_Email", "The mail message could not be created.");
}

bool OpenMailto(const QString& address, const QString& subject, const QString& body) {
  // Everything but the unreserved characters (and the address's "@") is
  // escaped, so that "&", "=", "#", "+", "%", "?" and line breaks reach the
  // mail program as they are.
  const QByteArray text = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                          "?subject=" + QUrl::toPercentEncoding(subject) +
                          "&body=" + QUrl::toPercentEncoding(body);
  const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
  if (!DesktopUrl::Open(url)) {
    AppServices::Alert(
        ZNT::kAlertCaution, FailureMessage(),
        QCoreApplication::translate("ZNT_Email", "No mail program could be opened."));
    return false;
  }
  return true;
}

}  // namespace

void CreateMessage(const QString& subject, const QString& body, const QStringList& attachments) {
  if (attachments.isEmpty()) {
    OpenMailto(QString(), subject, body);
    return;
  }
  // Options are passed as UTF-8 whatever the locale; absolute paths cannot
  // be taken for options.
  QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                        QStringLiteral("--body"), body + QLatin1Char('\n')};
  for (const QString& file : attachments)
    arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
  ZNT::StartProgramOrAlert(QStringLiteral("xdg-email"), arguments, FailureMessage());
}

bool CreateMessageTo(const QString& address, const QString& subject, const QString& body) {
  return OpenMailto(address, subject, body);
}

}  // namespace ZNT_Email
