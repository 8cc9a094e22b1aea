#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

#include "alertrecorder_fixture.h"
#include "eventloop_fixture.h"
#include "foundation/ZNT_ShowOnDisk.h"
#include "standin_fixture.h"
#include "support/TestEnvironment.h"

namespace {

using testsupport::AlertRecorder;
using testsupport::RecordingProgram;
using testsupport::SpinFor;
using testsupport::SpinUntil;

// A private session bus for this test program, so that no test reaches the
// desktop's own file manager. Without dbus-daemon there is no bus at all, and
// only the tests that need one are skipped.
class PrivateBus : public ::testing::Environment {
 public:
  static QString Address() { return s_address; }

  void SetUp() override {
    // Set before anything has used the session bus.
    const QString socket = testsupport::MakeTempFolder("bus") + "/bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.toUtf8());
    const QString program = QStandardPaths::findExecutable("dbus-daemon");
    if (program.isEmpty()) return;
    m_daemon = std::make_unique<QProcess>();
    m_daemon->start(program, {"--session", "--nofork", "--print-address=1",
                              "--address=unix:path=" + socket});
    if (!m_daemon->waitForReadyRead(10000)) return;
    s_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
  }

  void TearDown() override {
    if (!m_daemon) return;
    m_daemon->terminate();
    m_daemon->waitForFinished(5000);
  }

 private:
  static inline QString s_address;
  std::unique_ptr<QProcess> m_daemon;
};



const auto* g_bus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// Stands in for the desktop's file manager on the private bus.
class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QList<QStringList> shown;
  bool fail = false;

  // Registers on a connection of its own, as another program would.
  bool Register() {
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(PrivateBus::Address(), "file-manager"));
    return m_bus->isConnected() && m_bus->registerService("org.freedesktop.FileManager1") &&
           m_bus->registerObject("/org/freedesktop/FileManager1", this,
                                 QDBusConnection::ExportAllSlots);
  }
  ~FakeFileManager() override {
    if (!m_bus) return;
    m_bus->unregisterObject("/org/freedesktop/FileManager1");
    m_bus->unregisterService("org.freedesktop.FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
  }

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    shown << uris << QStringList{startupId};
    if (fail) sendErrorReply(QDBusError::Failed, "cannot show");
  }

 private:
  std::unique_ptr<QDBusConnection> m_bus;
};

// A file in a folder whose name would trouble a shell or an option parser.
struct Item {
  QString folder = testsupport::MakeTempFolder("reveal") + "/-dir with 'single' \"double\"\ttab";
  QString file = folder + "/paper #1.pdf";
  Item() {
    QDir().mkpath(folder);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
  }
};

TEST(ShowOnDisk, AsksTheFileManagerOverDBus) {
  if (PrivateBus::Address().isEmpty()) {
    GTEST_SKIP() << "no dbus-daemon";
  }
  FakeFileManager fileManager;
  ASSERT_TRUE(fileManager.Register());
  RecordingProgram xdgOpen("xdg-open");
  const Item item;

  ZNT_FolderItemExtends::ShowOnDisk(item.file);
  ASSERT_TRUE(SpinUntil([&] { return !fileManager.shown.isEmpty(); }));
  SpinFor(200);
  const QString uri = "file://" + QString(item.folder).replace(" ", "%20").replace("\"", "%22")
                          .replace("\t", "%09") + "/paper%20%231.pdf";
  EXPECT_EQ(fileManager.shown, (QList<QStringList>{{uri}, {""}}));
  EXPECT_TRUE(xdgOpen.Calls().isEmpty());
}

// Without a file manager service, or when it fails, the folder holding the
// item is opened with xdg-open, given as one argument.
TEST(ShowOnDisk, FallsBackToOpeningTheFolder) {
  struct Case {
    const char* name;
    bool service;
    bool fail;
  };
  for (const Case& c : {Case{"no service", false, false}, Case{"service fails", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.service && PrivateBus::Address().isEmpty()) continue;
    FakeFileManager fileManager;
    fileManager.fail = c.fail;
    if (c.service) {
      ASSERT_TRUE(fileManager.Register());
    }
    RecordingProgram xdgOpen("xdg-open");
    const Item item;
    AlertRecorder alerts;

    ZNT_FolderItemExtends::ShowOnDisk(item.file);
    ASSERT_TRUE(xdgOpen.WaitForCalls(1));
    EXPECT_EQ(xdgOpen.Calls(), QList<QStringList>{{item.folder}});
    EXPECT_TRUE(alerts.Shown().isEmpty());
  }
}

// A relative path that starts with "-" still reaches xdg-open as a path.
TEST(ShowOnDisk, RelativePathWithLeadingDash) {
  RecordingProgram xdgOpen("xdg-open");
  const QString base = testsupport::MakeTempFolder("relative");
  QDir(base).mkpath("-r");
  QFile(base + "/-r/x.pdf").open(QIODevice::WriteOnly);
  QDir::setCurrent(base);
  ZNT_FolderItemExtends::ShowOnDisk("-r/x.pdf");
  ASSERT_TRUE(xdgOpen.WaitForCalls(1));
  EXPECT_EQ(xdgOpen.Calls(), QList<QStringList>{{base + "/-r"}});
}

TEST(ShowOnDisk, MissingFileDoesNothing) {
  FakeFileManager fileManager;
  if (!PrivateBus::Address().isEmpty()) {
    ASSERT_TRUE(fileManager.Register());
  }
  RecordingProgram xdgOpen("xdg-open");
  const Item item;
  ZNT_FolderItemExtends::ShowOnDisk(item.folder + "/gone.pdf");
  ZNT_FolderItemExtends::ShowOnDisk(item.file);
  ASSERT_TRUE(SpinUntil([&] { return !fileManager.shown.isEmpty() || !xdgOpen.Calls().isEmpty(); }));
  SpinFor(200);
  EXPECT_EQ(fileManager.shown.size() / 2 + xdgOpen.Calls().size(), 1);
}

TEST(ShowOnDisk, NoFileManagerAtAllIsReported) {
  testsupport::ScopedPath path(testsupport::MakeTempFolder("empty-bin"));
  AlertRecorder alerts;
  const Item item;
  ZNT_FolderItemExtends::ShowOnDisk(item.file);
  ASSERT_TRUE(SpinUntil([&] { return !alerts.Shown().isEmpty(); }));
  EXPECT_EQ(alerts.Shown()[0].text, "The file could not be shown on disk.");
  EXPECT_TRUE(alerts.Shown()[0].explanation.contains("xdg-open"));
}

}  // namespace

#include "showondisk_test.moc"
