/*
 * Checks a web address before the desktop gets it: OpenWebAddress trims the text, parses it
 * tolerantly, keeps only an absolute http or https URL with a host, and passes it to Open. Open
 * uses the installed opener, or else QDesktopServices. Each refusal or failed start ends in a
 * caution alert and a false result.
 */
#include "foundation/DesktopUrl.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"

namespace DesktopUrl {
namespace {

// A function-local static that SetUrlOpener and Open share; it starts empty, so the desktop's
// handler is used until an opener is set.
UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

QString Tr(const char* text) { return QCoreApplication::translate("DesktopUrl", text); }

// A web page and nothing else: the scheme decides which program runs.
bool IsWebAddress(const QUrl& url) {
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool Open(const QUrl& url) {
  // A copy, so the opener being called stays intact even if SetUrlOpener replaces the shared one
  // meanwhile.
  const UrlOpener opener = Opener();
  return opener ? opener(url) : QDesktopServices::openUrl(url);
}

bool OpenWebAddress(const QString& address) {
  const QString text = address.trimmed();
  const QUrl url(text, QUrl::TolerantMode);
  if (!IsWebAddress(url)) {
    AppServices::Alert(ZNT::kAlertCaution, Tr("The web address cannot be opened."),
                       text.isEmpty()
                           ? Tr("The document has no web address.")
                           : Tr("Only addresses beginning with http:// or https:// are opened:\n") +
                                 text);
    return false;
  }
  if (!Open(url)) {
    AppServices::Alert(ZNT::kAlertCaution, Tr("The web address cannot be opened."),
                       Tr("No web browser could be started for:\n") + text);
    return false;
  }
  return true;
}

}  // namespace DesktopUrl
