/*
 * Builds the report window and turns what it gathers into a mail. askToSend fills in the product
 * and company names, stores the parts of the report and runs the window modally. ok_Action then
 * checks for a description, builds the subject and body, and hands them to the mail program.
 * MailBody keeps the body within kMaxEncodedBody percent-encoded bytes, cutting the user's
 * description first and the whole body only when the other parts alone are too long. The helpers
 * in the unnamed namespace measure and cut text by its percent-encoded size.
 */
#include "app/ZNT_winBugReporter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QSysInfo>
#include <QUrl>

#include "app/AppVersion.h"
#include "app/ShellControls.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/ZNT_Email.h"
#include "foundation/widgets/ZNT_Modal.h"

namespace {

using ShellControls::MakeLabel;

const QString kEol = QStringLiteral("\n");

// Takes the font by value, so a control's own font can be passed in and the changed copy set back.
QFont WithPixelSize(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  return font;
}

// Counts what the text costs in a "mailto:" address: an unreserved ASCII character takes one byte,
// a space three ("%20"), a non-ASCII character three per UTF-8 byte.
qsizetype EncodedSize(const QString& text) { return QUrl::toPercentEncoding(text).size(); }

// The length of the longest start of text that takes at most room bytes once
// percent-encoded, never ending between the two halves of a surrogate pair.
qsizetype FittingLength(const QString& text, qsizetype room) {
  if (room <= 0) return 0;
  // Each character takes at least one byte encoded, so no more than room fit.
  qsizetype low = 0;
  qsizetype high = qMin(text.size(), room);
  while (low < high) {
    // Rounding the middle up makes "low = middle" always move, so the loop ends. The search is
    // valid because a longer start never encodes shorter. For "ab cd" with room 4: middle 2 ("ab",
    // 2 bytes) fits, so low becomes 2; middle 3 ("ab%20", 5 bytes) does not, so high becomes 2;
    // the result is 2.
    const qsizetype middle = low + (high - low + 1) / 2;
    if (EncodedSize(text.first(middle)) <= room) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Stepping back one drops the whole pair rather than leaving half a character at the end of the
  // cut.
  if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate()) --low;
  return low;
}

// The start of text that fits room encoded bytes together with the note
// after it; text itself when it fits whole.
QString CutToFit(const QString& text, qsizetype room, const QString& note) {
  // The whole text is checked first, so a text that fits gets no note.
  if (EncodedSize(text) <= room) return text;
  // When the note alone takes room or more, FittingLength gets zero or less and the result is the
  // note by itself.
  return text.first(FittingLength(text, room - EncodedSize(note))) + note;
}

}  // namespace

ZNT_winBugReporter::ZNT_winBugReporter(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint) {
  setObjectName(QStringLiteral("ZNT_winBugReporter"));
  setWindowTitle(tr("Report This Error"));
  setModal(true);
  resize(480, 288);
  setMinimumSize(64, 64);
  ShellControls::SetBackground(this, Qt::white);
  CreateControls();
}

ZNT_winBugReporter::~ZNT_winBugReporter() = default;

void ZNT_winBugReporter::CreateControls() {
  auto* iconCanvas = new QLabel(this);
  iconCanvas->setObjectName(QStringLiteral("iconCanvas"));
  iconCanvas->setGeometry(20, 20, 64, 64);
  iconCanvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Drawn at the style's message-box icon size and the widget's pixel ratio, so it matches the
  // style's own alerts and stays sharp on dense screens.
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  iconCanvas->setPixmap(style()
                            ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                            .pixmap(QSize(iconSize, iconSize), devicePixelRatio()));

  // The $ProductName$ and $CompanyName$ placeholders stay in the text until askToSend replaces
  // them, because the names are set after the window is built.
  m_stMessage = MakeLabel(this, "stMessage",
                         tr("$ProductName$ has encountered a serious error.  Please e-mail "
                            "$CompanyName$ with details of how and where this problem occurred, "
                            "so that it can be fixed in a future release."),
                         QRect(96, 20, 364, 64), true);
  QLabel* note = MakeLabel(this, "stNote",
                          tr("What you were doing when the problem occurred?  Please be as "
                             "detailed as possible:"),
                          QRect(20, 90, 303, 32), true);
  note->setFont(WithPixelSize(note->font(), 11));

  m_userDescription = new QPlainTextEdit(this);
  m_userDescription->setObjectName(QStringLiteral("userDescription"));
  m_userDescription->setGeometry(20, 122, 440, 114);
  m_userDescription->setFont(WithPixelSize(m_userDescription->font(), 12));
  m_userDescription->setTabChangesFocus(true);
  m_userDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_userDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  m_cancel = new QPushButton(tr("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("cancel"));
  m_cancel->setGeometry(239, 248, 69, 24);
  m_cancel->setFont(WithPixelSize(m_cancel->font(), 12));
  m_cancel->setAutoDefault(false);
  m_ok = new QPushButton(tr("E-mail Bug Report"), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setGeometry(320, 248, 140, 24);
  m_ok->setFont(WithPixelSize(m_ok->font(), 12));
  // Only the send button is the default, so Return sends; with autoDefault off, focus on Cancel
  // does not make it the Return target.
  m_ok->setDefault(true);
  // Escape rejects the dialog, as the cancel button does.
  connect(m_cancel, &QPushButton::clicked, this, &ZNT_winBugReporter::cancel_Action);
  connect(m_ok, &QPushButton::clicked, this, &ZNT_winBugReporter::ok_Action);
  m_userDescription->setFocus();
}

QString ZNT_winBugReporter::Subject(const QString& applicationName, int major, int minor,
                                    int bug) {
  // For "My App", 2, 1, 0 this gives "My App:v2.1.0Bug_Report", and removing spaces gives
  // "MyApp:v2.1.0Bug_Report".
  QString subject = applicationName + QStringLiteral(":v%1.%2.%3").arg(major).arg(minor).arg(bug) +
                    QStringLiteral("Bug_Report");
  subject.remove(QLatin1Char(' '));
  return subject;
}

QString ZNT_winBugReporter::GetSystemInformation() {
  QString text;
  // Compiled once and kept. It takes up to three leading dot-separated numbers, so
  // "10.0.19045.3803" gives "10.0.19045"; a kernel version that does not start with a digit gives
  // no OS line.
  static const QRegularExpression threeNumbers(QStringLiteral(R"(^\d+(?:\.\d+){0,2})"));
  const QRegularExpressionMatch version = threeNumbers.match(QSysInfo::kernelVersion());
  if (version.hasMatch()) text += QStringLiteral("OS version: ") + version.captured() + kEol;
  const QString cpu = QSysInfo::currentCpuArchitecture();
  if (!cpu.isEmpty() && cpu != QLatin1String("unknown")) {
    // The blank line goes only between two parts, so the CPU line alone has no newline before it.
    if (!text.isEmpty()) text += kEol;
    text += QStringLiteral("CPU type: ") + cpu;
  }
  return text;
}

QString ZNT_winBugReporter::typeOfCPU(int code) {
  switch (code) {
    case 0: return QStringLiteral("68000");
    case 1: return QStringLiteral("68010");
    case 2: return QStringLiteral("68020");
    case 3: return QStringLiteral("68030");
    case 4: return QStringLiteral("68040");
    case 0x101: return QStringLiteral("PowerPC 601");
    case 0x103: return QStringLiteral("PowerPC 603");
    case 0x104: return QStringLiteral("PowerPC 604");
    case 0x106: return QStringLiteral("PowerPC 603e");
    case 0x107: return QStringLiteral("PowerPC 603ev");
    case 0x108: return QStringLiteral("G3");
    case 0x109: return QStringLiteral("PowerPC 604e");
    case 0x10A: return QStringLiteral("PowerPC 604ev");
    case 0x10C: return QStringLiteral("G4");
    case 0x110: return QStringLiteral("G4 Version 2.0");
    case 0x13C: return QStringLiteral("G5");
    default: return QStringLiteral("unknown");
  }
}

void ZNT_winBugReporter::askToSend(const QString& message) {
  askToSend(message, QString(), QString(), QString());
}

void ZNT_winBugReporter::askToSend(const QString& message, const QString& location,
                                   const QString& stack) {
  askToSend(message, location, QString(), stack);
}

void ZNT_winBugReporter::askToSend(const QString& message, const QString& location,
                                   const QString& otherMessages, const QString& stack) {
  // The placeholders are replaced in the label's current text.
  QString text = m_stMessage->text();
  text.replace(QLatin1String("$ProductName$"), sProductName);
  text.replace(QLatin1String("$CompanyName$"), sCompanyName);
  m_stMessage->setText(text);

  m_sReportMessage = message;
  m_sLocation = location;
  m_sOtherMessages = otherMessages;
  m_sStack = stack;

  // ok_Action sends the report; the window closes only once the mail
  // program has it or the user gave up.
  okayToSend = false;
  ZNT::RunModal(*this);
  close();
}

QString ZNT_winBugReporter::MailBody(const QString& message, const QString& location,
                                     const QString& description, const QString& stack,
                                     const QString& otherMessages) {
  // A lambda, so the body can be rebuilt with a cut description or with none, always with its
  // parts in the same order.
  const auto compose = [&](const QString& userDescription) {
    return message + kEol +                                          //
           QStringLiteral("Location: ") + location + kEol + kEol +   //
           GetSystemInformation() + kEol + kEol +                    //
           QStringLiteral("User description: ") +                    //
           userDescription + kEol + kEol +                           //
           QStringLiteral("Stack: ") + kEol + stack + kEol + kEol +  //
           kEol + QStringLiteral("Other Messages: ") + otherMessages;
  };
  const QString body = compose(description);
  if (EncodedSize(body) <= kMaxEncodedBody) return body;
  const QString note = kEol + kEol +
                       tr("[The rest of the description was cut: the report was too long "
                          "to be mailed.]");
  // Percent-encoding works character by character, so the body's encoded size is that of the body
  // without a description plus the description's own. If the rest takes 60,000 bytes, the
  // description and note together get 5,536.
  const qsizetype room = kMaxEncodedBody - EncodedSize(compose(QString()));
  // The strict ">" keeps at least one byte for the description beyond the note.
  if (room > EncodedSize(note)) return compose(CutToFit(description, room, note));
  // Here the parts other than the description nearly fill the limit or pass it, so the body
  // without a description is cut from its end, with a note of its own.
  return CutToFit(compose(QString()), kMaxEncodedBody,
                  kEol + kEol + tr("[The rest of the report was cut: it was too long to be mailed.]"));
}

void ZNT_winBugReporter::cancel_Action() {
  okayToSend = false;
  reject();
}

void ZNT_winBugReporter::ok_Action() {
  // A description of only whitespace counts as none.
  if (m_userDescription->toPlainText().trimmed().isEmpty()) {
    const int answer = ZNT::Alert(
        ZNT::kAlertCaution, tr("No Description."),
        tr("To help improve our products, please help us out by telling us what you were doing "
           "leading up to the error."),
        tr("Cancel"), tr("Submit"), QString());
    // "Cancel" is the action button here; "Submit" goes on and sends the report without a
    // description.
    if (answer == ZNT::kAlertAction) return;  // back to the description
  }
  const QString subject =
      Subject(QCoreApplication::applicationName(), AppVersion::MajorVersion(),
              AppVersion::MinorVersion(), AppVersion::BugVersion());
  // The description is read when sending, so edits made after a failed attempt are used.
  const QString body = MailBody(m_sReportMessage, m_sLocation, m_userDescription->toPlainText(),
                                m_sStack, m_sOtherMessages);
  // The user has been told why the mail program did not take it; the window
  // stays, and so does the description typed into it.
  if (!ZNT_Email::CreateMessageTo(sEmailAddress, subject, body)) return;
  // Set only once the mail program has taken the message.
  okayToSend = true;
  accept();
}
