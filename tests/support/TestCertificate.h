#pragma once

#include <QByteArray>

namespace testsupport {

// The self-signed certificate (PEM) of the https test server, for 127.0.0.1
// and localhost, and its private key. Made for the tests alone; it protects
// nothing.
QByteArray TestCertificate();
QByteArray TestPrivateKey();

}  // namespace testsupport
