#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include "alert_fixture.h"
#include "foundation/widgets/ZNT_Alert.h"

namespace {

using testsupport::AlertAnswerer;

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

TEST(Alert, ButtonsAndTheAnswer) {
  struct Case {
    const char* name;
    QString action, cancel, alternate;
    QString press;
    QStringList buttons;
    QString escape;
    int result;
  };
  const Case cases[] = {
      {"inform", "", "", "", "OK", {"OK"}, "OK", ZNT::kAlertAction},
      {"action", "Send", "Cancel", "Don't Send", "Send", {"Send", "Cancel", "Don't Send"}, "Cancel",
       ZNT::kAlertAction},
      {"cancel", "Send", "Cancel", "Don't Send", "Cancel", {"Send", "Cancel", "Don't Send"},
       "Cancel", ZNT::kAlertCancel},
      {"alternate", "Send", "Cancel", "Don't Send", "Don't Send",
       {"Send", "Cancel", "Don't Send"}, "Cancel", ZNT::kAlertAlternate},
      {"alternate without cancel", "Send", "", "Later", "Later", {"Send", "Later"}, "Send",
       ZNT::kAlertAlternate},
      {"no button", "Send", "Cancel", "", "", {"Send", "Cancel"}, "Cancel", ZNT::kAlertNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlertAnswerer answerer(c.press);
    EXPECT_EQ(ZNT::Alert(ZNT::kAlertNote, "Message", "Explanation", c.action, c.cancel, c.alternate),
              c.result);
    ASSERT_EQ(answerer.Shown().size(), 1);
    const auto& shown = answerer.Shown().front();
    EXPECT_EQ(Sorted(shown.buttons), Sorted(c.buttons));
    EXPECT_EQ(shown.defaultButton, c.buttons.front());
    EXPECT_EQ(shown.escapeButton, c.escape);
    EXPECT_EQ(shown.text, "Message");
    EXPECT_EQ(shown.explanation, "Explanation");
  }
}

TEST(Alert, IconCodes) {
  const std::pair<int, QMessageBox::Icon> cases[] = {
      {0, QMessageBox::Critical}, {1, QMessageBox::Information}, {2, QMessageBox::Warning},
      {3, QMessageBox::NoIcon},   {4, QMessageBox::Question},    {7, QMessageBox::NoIcon},
      {-1, QMessageBox::NoIcon},
  };
  for (const auto& [code, icon] : cases) {
    SCOPED_TRACE(code);
    AlertAnswerer answerer;
    ZNT::Alert(code, "m", "e", "", "", "");
    ASSERT_EQ(answerer.Shown().size(), 1);
    EXPECT_EQ(answerer.Shown().front().icon, icon);
  }
}

// Within a window: the window comes to the front and the dialog is modal
// for it alone; the title, when given, names the dialog. Without a window
// the dialog is modal for the whole application.
TEST(Alert, WithinAWindow) {
  QWidget window;
  AlertAnswerer answerer(QStringList{"Keep", "OK"});
  EXPECT_EQ(ZNT::AlertWithin(&window, ZNT::kAlertQuestion, "Unmatch", "Clear it too?", "Keep",
                             "Cancel", "Clear", "Unmatch Document"),
            ZNT::kAlertAction);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(ZNT::AlertWithin(nullptr, ZNT::kAlertNote, "Done", "", "", "", ""), ZNT::kAlertAction);
  ASSERT_EQ(answerer.Shown().size(), 2);
  const auto& within = answerer.Shown()[0];
  EXPECT_TRUE(within.windowModal);
  EXPECT_EQ(within.title, "Unmatch Document");
  EXPECT_EQ(within.roles, (QStringList{"accept", "reject", "destructive"}));
  EXPECT_EQ(within.icon, QMessageBox::Question);
  EXPECT_FALSE(answerer.Shown()[1].windowModal);
  EXPECT_NE(answerer.Shown()[1].title, "Unmatch Document");
}

// A short message over a longer explanation: the explanation keeps a reading
// width instead of wrapping at nearly every word; a short explanation asks
// for no more room than its own line.
TEST(Alert, TheExplanationKeepsAReadingWidth) {
  struct Case {
    const char* name;
    QString explanation;
    int maxLines;
  };
  const Case cases[] = {
      {"sentence", "Could not connect to PubMed. Please check your internet connection.", 2},
      {"short", "Try again.", 1},
      // A line kept whole by no-break spaces widens the box instead of being cut.
      {"unbreakable",
       QString("\u201cBroken download of a long name.pdf\u201d: damaged, or not a PDF file")
           .replace(' ', QChar(QChar::Nbsp)),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int lines = 0;
    int boxWidth = 0;
    int labelWidth = 0;
    int longestRun = 0;
    ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
      box.show();
      auto* info = box.findChild<QLabel*>("qt_msgbox_informativelabel");
      if (info) {
        // The lines the explanation takes at the width it was given.
        const QFontMetrics metrics(info->font());
        lines = metrics.boundingRect(QRect(0, 0, info->width(), 10000), Qt::TextWordWrap, info->text())
                    .height() /
                metrics.lineSpacing();
        // What cannot be broken must fit, or it is cut off.
        labelWidth = info->contentsRect().width();
        for (const QString& run : info->text().split(QRegularExpression("[ \n]"), Qt::SkipEmptyParts))
          longestRun = std::max(longestRun, metrics.horizontalAdvance(run));
      }
      boxWidth = box.width();
      box.hide();
      return nullptr;
    });
    ZNT::Alert(ZNT::kAlertStop, "Connection Error", c.explanation, "", "", "");
    ZNT::SetAlertResponder({});
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, c.maxLines) << "box " << boxWidth << " wide";
    EXPECT_GE(labelWidth, longestRun);
  }
}

// Text from files or the web is shown as it is, never as markup or links.
TEST(Alert, TextIsPlain) {
  QList<Qt::TextFormat> formats;
  ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
      QLabel* label = box.findChild<QLabel*>(name);
      formats << (label ? label->textFormat() : Qt::AutoText);
    }
    return nullptr;
  });
  ZNT::Alert(0, "<b>Title</b>", "<a href='http://x'>link</a>", "", "", "");
  ZNT::SetAlertResponder({});
  EXPECT_EQ(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
}

// Without a responder the dialog is shown modally and the click counts.
TEST(Alert, ShownModallyWithoutAResponder) {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons())
      if (button->text() == "Retry") button->click();
  });
  EXPECT_EQ(ZNT::Alert(2, "Connection failed", "", "Stop", "", "Retry"), ZNT::kAlertAlternate);
}

}  // namespace
