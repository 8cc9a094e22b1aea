#pragma once

#include <QString>

#include <functional>

class QUrl;

// Addresses handed to the desktop: the user's mail program for "mailto:" and
// the web browser for web pages. Main thread only.
namespace DesktopUrl {

// Hands a URL to the desktop's handler; returns whether the desktop took it.
bool Open(const QUrl& url);

// Unset, QDesktopServices::openUrl takes the URLs; tests set their own to
// record them. An empty function unsets it.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

// Opens a document's web address in the user's browser. The address comes
// from outside (the user, an online source), so only an absolute http or
// https address that names a host is handed on, with blanks around it
// dropped; anything else (no address, a local file, a script, another
// program's scheme) is refused with a message dialog naming it. A browser that
// cannot be started is reported the same way. Returns whether the address was
// handed on. The main window's Open URL command and every Open URL button use
// this one routine.
bool OpenWebAddress(const QString& address);

}  // namespace DesktopUrl
