#pragma once

#include <QString>
#include <QStringList>

namespace ZNT_Email {

// Starts a new message, addressed to nobody, in the user's mail program.
// Without attachments it opens a "mailto:" URL whose subject and body are
// percent-encoded in full; with attachments it runs xdg-email with the subject,
// the body followed by a line break, and each file's absolute path. When the
// mail program cannot be reached the user is told so. Main thread only.
// The "mailto:" URL goes through DesktopUrl::Open.
void CreateMessage(const QString& subject, const QString& body, const QStringList& attachments);

// Starts a new message to the address in the user's mail program, through a
// "mailto:" URL whose address, subject and body are percent-encoded in full.
// When the mail program cannot be reached the user is told so. Returns
// whether the message was handed over. Main thread only.
bool CreateMessageTo(const QString& address, const QString& subject, const QString& body);

}  // namespace ZNT_Email
