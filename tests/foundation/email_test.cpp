#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include "alertrecorder_fixture.h"
#include "eventloop_fixture.h"
#include "foundation/ZNT_Email.h"
#include "standin_fixture.h"
#include "support/TestEnvironment.h"
#include "support/UrlRecorder.h"

namespace {

using testsupport::AlertRecorder;
using testsupport::RecordingProgram;
using testsupport::UrlRecorder;

TEST(Email, WithoutAttachmentsOpensAnEncodedMailto) {
  UrlRecorder opener;
  // The subject holds every character that has a meaning in a URL query. The body holds a newline,
  // a CRLF, quotes, a non-ASCII letter and a percent sign. Each must be percent-encoded: é becomes
  // its UTF-8 bytes %C3%A9, and a space becomes %20, not +.
  ZNT_Email::CreateMessage("A&B=C#D+E%F?", "line 1\nline 2\r\n\"caf\u00e9\" 50%", {});
  ASSERT_EQ(opener.urls.size(), 1);
  EXPECT_EQ(opener.urls[0].toEncoded(),
            "mailto:?subject=A%26B%3DC%23D%2BE%25F%3F"
            "&body=line%201%0Aline%202%0D%0A%22caf%C3%A9%22%2050%25");
}

// Whatever the texts hold, the mail program reads them back unchanged.
TEST(Email, MailtoCarriesAnyText) {
  // Decoding the query with QUrlQuery and comparing the item list checks the round trip. The cases
  // cover empty texts, text that looks like query syntax, an already-encoded %41, leading and
  // trailing spaces, and a character outside the BMP.
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"a+b=c&d", "x=1&y=2#frag"},
      {"100% sure", "%41%2B"},
      {" lead and trail ", "\n\nblank lines\n\n"},
      {"tab\there", "\u00fcml\u00e4ut \u2014 \U0001F4C4"},
  };
  for (const auto& [subject, body] : cases) {
    SCOPED_TRACE(subject.toStdString());
    UrlRecorder opener;
    ZNT_Email::CreateMessage(subject, body, {});
    ASSERT_EQ(opener.urls.size(), 1);
    const QUrl& url = opener.urls[0];
    EXPECT_EQ(url.scheme(), "mailto");
    // The mailto has no recipient, so the path stays empty and the query holds only subject and
    // body, in that order.
    EXPECT_EQ(url.path(), "");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<std::pair<QString, QString>>{{"subject", subject}, {"body", body}}));
  }
}

TEST(Email, NoMailProgramIsReported) {
  // Built with false, the recorder stands for a desktop that cannot open the mailto, which must
  // give exactly one alert with the mail failure text.
  UrlRecorder opener(false);
  AlertRecorder alerts;
  ZNT_Email::CreateMessage("s", "b", {});
  ASSERT_EQ(alerts.Shown().size(), 1);
  EXPECT_EQ(alerts.Shown()[0].text, "The mail message could not be created.");
}

// With attachments, xdg-email gets an argument vector: nothing in a subject,
// body or file name is read by a shell or taken for an option.
TEST(Email, AttachmentsGoToXdgEmail) {
  const QString folder = testsupport::MakeTempFolder("mail");
  // Relative names in the cases resolve against this current folder, which is why the expected
  // attachments are absolute paths under folder.
  QDir::setCurrent(folder);
  // Each name would be misread if it went through a shell or an option parser: a leading dash,
  // spaces, both quote kinds, a tab, and a command substitution that would create the file pwned
  // checked at the end.
  const QStringList names = {"-lead.pdf", "with space.pdf", "quote\"s and 'single'.pdf",
                             "tab\there.pdf", "$(touch pwned).pdf"};
  for (const QString& name : names) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString subject = "-s \"Two\" papers; `rm` $HOME";
  const QString body = "See 'these'\n\tindented";

  struct Case {
    const char* name;
    QStringList files;
    QStringList attached;
  };
  const Case cases[] = {
      {"one file", {folder + "/with space.pdf"}, {folder + "/with space.pdf"}},
      {"several, some relative",
       {"-lead.pdf", folder + "/" + names[2], names[3], names[4]},
       {folder + "/-lead.pdf", folder + "/" + names[2], folder + "/" + names[3],
        folder + "/" + names[4]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProgram xdgEmail("xdg-email");
    AlertRecorder alerts;
    ZNT_Email::CreateMessage(subject, body, c.files);
    ASSERT_TRUE(xdgEmail.WaitForCalls(1));
    // The body is expected with a newline appended, and each file adds its own --attach pair in
    // the order given.
    QStringList expected = {"--utf8", "--subject", subject, "--body", body + "\n"};
    for (const QString& file : c.attached) expected << "--attach" << file;
    EXPECT_EQ(xdgEmail.Calls(), QList<QStringList>{expected});
    EXPECT_TRUE(alerts.Shown().isEmpty());
  }
  EXPECT_FALSE(QFile::exists(folder + "/pwned"));
}

// A mail program that starts but ends with an error is reported as one that
// cannot start, with what it said; one that ends well is not.
TEST(Email, XdgEmailEndingWithAnErrorIsReported) {
  struct Case {
    const char* name;
    int exitCode;
    QByteArray said;
  };
  // The first output has a noise line before the xdg-email message and 500 x's after it, so the
  // explanation must quote that message, drop the noise and stay under 200 characters. The silent
  // case exits 1 and says nothing. The success case prints a warning but exits 0.
  const Case cases[] = {
      {"no method", 3,
       "some noise\nxdg-email: no method available for opening mailto?subject=" + QByteArray(500, 'x') +
           "\n\n"},
      {"silent failure", 1, ""},
      {"success", 0, "a warning that is no failure\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProgram xdgEmail("xdg-email", c.exitCode, c.said);
    AlertRecorder alerts;
    ZNT_Email::CreateMessage("s", "b", {"/tmp/a.pdf"});
    ASSERT_TRUE(xdgEmail.WaitForCalls(1));
    if (c.exitCode == 0) {
      // For success there is nothing to wait for, so the loop runs 300 ms to give a wrongly raised
      // alert time to appear.
      testsupport::SpinFor(300);
      EXPECT_TRUE(alerts.Shown().isEmpty());
      continue;
    }
    ASSERT_TRUE(testsupport::SpinUntil([&] { return !alerts.Shown().isEmpty(); }));
    EXPECT_EQ(alerts.Shown().size(), 1);
    EXPECT_EQ(alerts.Shown()[0].text, "The mail message could not be created.");
    const QString explanation = alerts.Shown()[0].explanation;
    EXPECT_TRUE(explanation.contains(QStringLiteral("\u201cxdg-email\u201d ended with an error (%1)").arg(c.exitCode)));
    // With empty output, the explanation carries only the exit code and no quoted line.
    EXPECT_EQ(explanation.contains("xdg-email: no method available for opening mailto"), !c.said.isEmpty());
    EXPECT_FALSE(explanation.contains("some noise"));
    EXPECT_LT(explanation.size(), 200);
  }
}

TEST(Email, MissingXdgEmailIsReported) {
  // With ScopedPath over an empty folder, xdg-email cannot be found, and the alert must already be
  // shown when CreateMessage returns, with no spinning.
  testsupport::ScopedPath path(testsupport::MakeTempFolder("empty-bin"));
  AlertRecorder alerts;
  ZNT_Email::CreateMessage("s", "b", {"/tmp/a.pdf"});
  ASSERT_EQ(alerts.Shown().size(), 1);
  EXPECT_EQ(alerts.Shown()[0].text, "The mail message could not be created.");
  EXPECT_TRUE(alerts.Shown()[0].explanation.contains("xdg-email"));
}

}  // namespace
