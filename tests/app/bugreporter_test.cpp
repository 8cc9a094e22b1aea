/*
 * Tests the bug report path. An exception reaches App::BugReport, either directly or through
 * AppServices::Guard or HandleUnhandledException, and a warning alert is shown; answering "Email
 * Report..." opens the ZNT_winBugReporter window, whose OK button builds a mailto URL and hands it
 * to the desktop. AlertAnswerer and ReportWindowAnswerer answer the alert and the window through
 * the modal responder seam, and MailCatcher records the URLs instead of a mail program opening
 * them. The fixture sets a support address in the preferences before each test. The cases cover
 * the explanation text, exceptions that are passed over, the encoding and cutting of the
 * description, an exception during a report, and a failed hand-over.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <thread>

#include "app/App.h"
#include "app/ZNT_clsBugReporter.h"
#include "app/ZNT_winBugReporter.h"
#include "foundation/AppServices.h"
#include "foundation/DesktopUrl.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/alert_fixture.h"
#include "support/QtPrinters.h"

// Outside the anonymous namespace, so that the recorded stack names it.
[[gnu::noinline]] void BugReporterTestRaise() { throw ZNT_FileException(101, "File not found"); }

namespace {

using testsupport::AlertAnswerer;

// Gives an exception_ptr whose exception was really thrown through BugReporterTestRaise, rather
// than built with make_exception_ptr, so its recorded stack holds that function's name, which the
// mail body checks look for.
std::exception_ptr Raised() {
  try {
    BugReporterTestRaise();
  } catch (...) {
    return std::current_exception();
  }
  // Not reached, since the call always throws; it gives every path a return.
  return nullptr;
}

// Catches the "mailto:" URLs the desktop is asked to open.
class MailCatcher : public QObject {
  Q_OBJECT

 public:
  // The slot is named as a string because setUrlHandler invokes it by name; the destructor
  // unregisters it so that a later test does not call into a destroyed object.
  MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
  ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Works the report window while it lives with the given steps.
class ReportWindowAnswerer {
 public:
  explicit ReportWindowAnswerer(std::function<void(ZNT_winBugReporter&)> steps) {
    // The responder runs for each modal dialog shown through the seam while this object lives; it
    // counts the showings, keeps the window's message, runs the steps, and then notes whether the
    // steps left the window open.
    ZNT::SetModalResponder([this, steps](QDialog& dialog) {
      auto* window = qobject_cast<ZNT_winBugReporter*>(&dialog);
      // A failed ASSERT here returns only from this lambda, not from the test.
      ASSERT_NE(window, nullptr);
      ++shown;
      message = window->stMessage()->text();
      steps(*window);
      // Read after the steps, so a window that the steps closed counts as not open.
      stillOpen = window->isVisible();
    });
  }
  // Types the description, then presses "ok" or "cancel", or the close box
  // for "close".
  ReportWindowAnswerer(const QString& description, const QString& press)
      : ReportWindowAnswerer([description, press](ZNT_winBugReporter& window) {
          window.userDescription()->setPlainText(description);
          // window.close() acts as the title-bar close box, as opposed to the Cancel button.
          if (press == "close")
            window.close();
          else
            (press == "ok" ? window.ok() : window.cancel())->click();
        }) {}
  // Clearing the responder stops dialogs in later tests from reaching a lambda that captures this
  // destroyed object.
  ~ReportWindowAnswerer() { ZNT::SetModalResponder({}); }
  int shown = 0;
  bool stillOpen = false;
  QString message;
};

class BugReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preferences are reset for the test before the support address, which the report is
    // mailed to, is set.
    ZNT_Preferences::TestSetup();
    ZNT_Preferences::setStringValue(App::kSupportEmailKey, "bugs+sheafwell@example.org");
  }
  App app;
  // Lives as long as the test, so every mailto URL the test produces is caught.
  MailCatcher mail;
};

TEST_F(BugReporterTest, ASlotThatThrowsIsReportedAndTheProgramGoesOn) {
  AlertAnswerer answer("OK");
  ReportWindowAnswerer window("", "ok");
  bool later = false;
  // Guard catches the throw inside the slot and hands it on for reporting, so the event loop keeps
  // dispatching.
  QTimer::singleShot(0, [] {
    AppServices::Guard("the timer's slot", [] { BugReporterTestRaise(); });
  });
  // This second timer firing shows that the loop went on after the throwing slot.
  QTimer::singleShot(10, [&later] { later = true; });
  // The report is shown from the event loop too, whichever comes first.
  QTRY_VERIFY_WITH_TIMEOUT(later && !answer.Shown().isEmpty(), 30000);

  ASSERT_EQ(answer.Shown().size(), 1);
  const auto& shown = answer.Shown()[0];
  EXPECT_EQ(shown.icon, QMessageBox::Warning);
  EXPECT_EQ(shown.text, "An Unknown Error Occurred");
  EXPECT_EQ(shown.explanation, "ZNT_FileException occurred in the timer's slot");
  EXPECT_EQ(shown.buttons, (QStringList{"OK", "Email Report..."}));
  // The alert was answered OK, so the report window never opened and no mail was built.
  EXPECT_EQ(window.shown, 0);
  EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(BugReporterTest, AnExceptionOfAWorkerThreadIsReportedOnTheMainThread) {
  AlertAnswerer answer("OK");
  std::thread worker([] {
    AppServices::HandleUnhandledException(std::make_exception_ptr(IOException("disk gone")),
                                          "a worker");
  });
  worker.join();
  // Right after join no alert has been shown: the report is passed to the main thread and appears
  // only once QTRY spins its event loop.
  EXPECT_TRUE(answer.Shown().isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(answer.Shown().size(), 1, 30000);
  EXPECT_EQ(answer.Shown()[0].explanation, "IOException occurred in a worker");
}

TEST_F(BugReporterTest, TheExplanationNamesTheKindAndThePlace) {
  struct {
    const char* name;
    std::exception_ptr error;
    QString message;
    QString explanation;
  } cases[] = {
      {"ours", Raised(), "", "ZNT_FileException occurred in here"},
      {"withMessage", Raised(), "while saving", "ZNT_FileException occurred in here.  while saving"},
      {"framework", std::make_exception_ptr(NilObjectException()), "",
       "NilObjectException occurred in here"},
      {"standard", std::make_exception_ptr(std::bad_alloc()), "",
       "std::bad_alloc occurred in here"},
      {"foreign", std::make_exception_ptr(42), "", "unknown exception occurred in here"},
  };
  // Each case has its own AlertAnswerer, so Shown counts only that case's alert; a non-empty
  // message follows the place after a period and two spaces, and a thrown int, being of no known
  // type, is called an unknown exception.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlertAnswerer answer("OK");
    app.BugReport(c.error, "here", c.message);
    ASSERT_EQ(answer.Shown().size(), 1);
    EXPECT_EQ(answer.Shown()[0].explanation, c.explanation);
  }
}

TEST_F(BugReporterTest, ExceptionsThatEndTheRunOrAThreadArePassedOver) {
  AlertAnswerer answer("Email Report...");
  // Neither end exception shows an alert, even though the answerer stands ready to ask for a
  // report.
  app.BugReport(std::make_exception_ptr(EndException()), "here", "");
  app.BugReport(std::make_exception_ptr(ThreadEndException()), "here", "");
  EXPECT_TRUE(answer.Shown().isEmpty());
  EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(BugReporterTest, TheMailCarriesTheDescriptionAsTypedWhateverItHolds) {
  // The description holds &, =, #, %, ? and newlines, all of which have a meaning in a URL; the
  // checks below show that they survive percent-encoding and add no fragment and no raw newline.
  const QString description = "Pressed A&B, then x=1 #2 at 100%?\nSecond line\n\nThird ";
  AlertAnswerer answer("Email Report...");
  ReportWindowAnswerer window(description, "ok");
  app.BugReport(Raised(), "UnhandledException", "");

  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(window.message,
            "Sheafwell 1.0.5 has encountered a serious error.  Please e-mail Sheafwell, LLC with "
            "details of how and where this problem occurred, so that it can be fixed in a future "
            "release.");
  ASSERT_EQ(mail.urls.size(), 1);
  const QUrl& url = mail.urls[0];
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(QUrl::FullyDecoded), "bugs+sheafwell@example.org");
  EXPECT_FALSE(url.hasFragment());
  EXPECT_FALSE(url.toEncoded().contains('\n'));
  const QUrlQuery query(url);
  // Only subject and body are query items; the address is the URL's path.
  ASSERT_EQ(query.queryItems().size(), 2);
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Sheafwell:v1.0.5Bug_Report");

  const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
  // The body is the exception kind, the location, the system information, the description as
  // typed, and then the stack, starting with the message and the throwing function; the rest of
  // the stack varies, so only the start and the end are compared.
  const QString head = "RuntimeException: ZNT_FileException\nLocation: UnhandledException\n\n" +
                       ZNT_winBugReporter::GetSystemInformation() + "\n\nUser description: " +
                       description + "\n\nStack: \n0: File not found\nBugReporterTestRaise()\n";
  EXPECT_TRUE(body.startsWith(head)) << body.toStdString();
  EXPECT_TRUE(body.endsWith("\n\n\nOther Messages: ")) << body.toStdString();
  // The stack must not show the exception's own constructor frames.
  EXPECT_FALSE(body.contains("RuntimeException::RuntimeException"));
}

TEST_F(BugReporterTest, NoDescriptionAsksWithItsRolesReversed) {
  // The answers go to the three alerts in turn: "Email Report..." to the error alert, then
  // "Cancel" and "Submit" to the two No Description questions.
  AlertAnswerer answer(QStringList{"Email Report...", "Cancel", "Submit"});
  bool openAfterCancel = false;
  ReportWindowAnswerer window([&](ZNT_winBugReporter& shown) {
    // Only spaces and newlines count as no description, yet the whitespace is kept and mailed as
    // typed.
    shown.userDescription()->setPlainText("  \n ");
    shown.ok()->click();  // "Cancel": back to the description
    openAfterCancel = shown.isVisible() && shown.userDescription()->toPlainText() == "  \n ";
    shown.ok()->click();  // "Submit"
  });
  app.BugReport(Raised(), "here", "");

  EXPECT_TRUE(openAfterCancel);
  EXPECT_FALSE(window.stillOpen);
  ASSERT_EQ(answer.Shown().size(), 3);
  const auto& question = answer.Shown()[1];
  EXPECT_EQ(question.icon, QMessageBox::Warning);
  EXPECT_EQ(question.text, "No Description.");
  EXPECT_EQ(question.explanation,
            "To help improve our products, please help us out by telling us what you were doing "
            "leading up to the error.");
  EXPECT_EQ(question.buttons, (QStringList{"Cancel", "Submit"}));
  // Cancel, which goes back to the description, is the default button; Submit sends anyway.
  EXPECT_EQ(question.defaultButton, "Cancel");
  ASSERT_EQ(mail.urls.size(), 1);
  EXPECT_TRUE(QUrlQuery(mail.urls[0])
                  .queryItemValue("body", QUrl::FullyDecoded)
                  .contains("\nUser description:   \n \n\n"));
}

TEST_F(BugReporterTest, CancelAndTheCloseBoxSendNothing) {
  // Each way out gets a fresh answerer and window, and the absence of any URL is checked once,
  // after the loop.
  for (const char* press : {"cancel", "close"}) {
    SCOPED_TRACE(press);
    AlertAnswerer answer("Email Report...");
    ReportWindowAnswerer window("It crashed.", press);
    app.BugReport(Raised(), "here", "");
    EXPECT_EQ(window.shown, 1);
    EXPECT_FALSE(window.stillOpen);
    EXPECT_EQ(answer.Shown().size(), 1);
  }
  EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(BugReporterTest, AnExceptionDuringAReportIsNotReportedOverIt) {
  AlertAnswerer answer(QStringList{"Email Report..."});
  ReportWindowAnswerer window([](ZNT_winBugReporter& shown) {
    // This exception goes through Guard while the report window is up, and no second alert is
    // shown over the report.
    AppServices::Guard("while the report is up", [] { BugReporterTestRaise(); });
    shown.cancel()->click();
  });
  app.BugReport(Raised(), "here", "");
  EXPECT_EQ(window.shown, 1);
  EXPECT_EQ(answer.Shown().size(), 1);
  // Once the report has ended, IsReporting is false again.
  EXPECT_FALSE(ZNT_clsBugReporter::IsReporting());

  // Once the report is gone, the next exception is reported again.
  app.BugReport(Raised(), "again", "");
  EXPECT_EQ(answer.Shown().size(), 2);
}

// The "mailto:" address goes to the mail program as one command argument,
// which the system limits to 128 KiB: a long description keeps its start and
// says that it was cut; the stack stays whole.
TEST_F(BugReporterTest, ALongDescriptionIsCutToWhatCanBeMailed) {
  // The repeated text mixes accented letters, a character that takes a surrogate pair in QString,
  // and &, so a cut can land inside a multi-byte escape or between the two halves of a pair.
  QString description = QStringLiteral("Imported 2 folders, then");
  while (description.size() < 200000) description += QStringLiteral(" über & weiter ✓ 😀");
  AlertAnswerer answer("Email Report...");
  ReportWindowAnswerer window(description, "ok");
  app.BugReport(Raised(), "UnhandledException", "");

  ASSERT_EQ(mail.urls.size(), 1);
  // One byte short of 128 KiB leaves room for the terminating zero that the argument limit counts.
  EXPECT_LE(mail.urls[0].toEncoded().size(), 128 * 1024 - 1);
  const QString body = QUrlQuery(mail.urls[0]).queryItemValue("body", QUrl::FullyDecoded);
  // The body alone, once percent-encoded, must fit within kMaxEncodedBody.
  EXPECT_LE(QUrl::toPercentEncoding(body).size(), ZNT_winBugReporter::kMaxEncodedBody);
  const qsizetype at = body.indexOf("\nUser description: ");
  ASSERT_GE(at, 0);
  // 19 is the length of "\nUser description: "; the kept part runs from there to the blank line
  // before the bracketed note.
  const QString kept = body.mid(at + 19, body.indexOf("\n\n[", at) - at - 19);
  EXPECT_GT(kept.size(), 10000);
  EXPECT_TRUE(description.startsWith(kept));
  // The cut must not end on the first half of a surrogate pair, which would leave a broken
  // character.
  EXPECT_FALSE(kept.back().isHighSurrogate());
  EXPECT_TRUE(body.contains(kept + "\n\n[The rest of the description was cut: the report was too "
                                   "long to be mailed.]\n\nStack: \n0: File not found\n"
                                   "BugReporterTestRaise()\n"))
      << body.right(2000).toStdString();
  EXPECT_TRUE(body.endsWith("\n\n\nOther Messages: "));
}

// When the mail program does not take the report, the window stays open with
// the description, and the user can send it again.
TEST_F(BugReporterTest, AFailedHandOverKeepsTheWindowAndTheDescription) {
  QList<QUrl> offered;
  bool mailProgramThere = false;
  // Records each offered URL and answers with mailProgramThere, so the first hand-over fails and
  // the second succeeds.
  DesktopUrl::SetUrlOpener([&](const QUrl& url) {
    offered << url;
    return mailProgramThere;
  });
  AlertAnswerer answer("Email Report...");
  bool openAfterFailure = false;
  ReportWindowAnswerer window([&](ZNT_winBugReporter& shown) {
    shown.userDescription()->setPlainText("It crashed while importing.");
    shown.ok()->click();
    openAfterFailure =
        shown.isVisible() && shown.userDescription()->toPlainText() == "It crashed while importing.";
    mailProgramThere = true;
    shown.ok()->click();
  });
  app.BugReport(Raised(), "here", "");
  // Clearing the opener keeps this lambda, whose captures die with the test, from being called
  // later.
  DesktopUrl::SetUrlOpener({});

  EXPECT_TRUE(openAfterFailure);
  EXPECT_FALSE(window.stillOpen);
  ASSERT_EQ(offered.size(), 2);
  EXPECT_EQ(offered[0], offered[1]);
  // The second alert is the one that tells the user the hand-over failed.
  EXPECT_EQ(answer.Shown().size(), 2) << "the failure was told";
}

TEST(BugReportWindow, SubjectAndSystemInformation) {
  // Subject drops every space from the name and joins the three version numbers with dots.
  EXPECT_EQ(ZNT_winBugReporter::Subject("Sheafwell", 1, 0, 5), "Sheafwell:v1.0.5Bug_Report");
  EXPECT_EQ(ZNT_winBugReporter::Subject(" Sheaf well Pro", 12, 3, 40),
            "SheafwellPro:v12.3.40Bug_Report");
  // The system information is two lines separated by a blank line: an OS version of one to three
  // numbers, and a CPU type without spaces.
  EXPECT_TRUE(QRegularExpression(R"(^OS version: \d+(\.\d+){0,2}\n\nCPU type: \S+$)")
                  .match(ZNT_winBugReporter::GetSystemInformation())
                  .hasMatch())
      << ZNT_winBugReporter::GetSystemInformation().toStdString();
}

}  // namespace

#include "bugreporter_test.moc"
