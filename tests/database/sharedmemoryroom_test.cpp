#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "database/DataFile.h"
#include "database/SharedMemoryRoom.h"
#include "database/ZNT_Database.h"
#include "library_fixture.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

namespace {

// The allocations asked for: of which file, and where.
struct Allocation {
  ino_t file;
  off_t offset;
  off_t length;
};
std::vector<Allocation> g_aoAllocations;
// Allocations from this offset on find no room.
off_t g_iNoRoomFrom = -1;

int RecordAllocation(int fd, off_t offset, off_t length) {
  struct stat st {};
  ::fstat(fd, &st);
  g_aoAllocations.push_back({st.st_ino, offset, length});
  return g_iNoRoomFrom >= 0 && offset + length > g_iNoRoomFrom ? ENOSPC : 0;
}

class SharedMemoryRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_aoAllocations.clear();
    g_iNoRoomFrom = -1;
    SharedMemoryRoom::setAllocator(&RecordAllocation);
  }
  void TearDown() override { SharedMemoryRoom::setAllocator(nullptr); }
};

// SQLite maps its shared memory in regions of 32 KiB, a region for some
// 4000 pages that the write-ahead log holds.
constexpr off_t kRegion = 32768;

// A database in write-ahead-log mode of small pages, so that a few MB in
// its log fill more than one region of its shared memory; closed, so that
// the first connection to it makes its shared memory anew.
QString SmallPagedDatabase() {
  const QString file = dbtest::NewLibraryFile();
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, "PRAGMA page_size=512; CREATE TABLE t(x); PRAGMA journal_mode=WAL", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  return file;
}

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A write of some 4500 pages, kept in the log: its index needs a second
// region of the shared memory.
void WriteBeyondTheFirstRegion(SQLiteDatabase& db) {
  db.SQLExecute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
  db.SQLExecute(QStringLiteral("INSERT INTO t VALUES(zeroblob(2300000))"));
}

// Each region of the shared-memory file is given its blocks on the disk
// before SQLite maps it: the first when the first connection reads, and the
// next ones as the log grows.
TEST_F(SharedMemoryRoomTest, EachRegionIsAllocatedBeforeItIsMapped) {
  const QString file = SmallPagedDatabase();
  SQLiteDatabase db(file);
  ASSERT_TRUE(db.Connect());
  const ino_t shm = InodeOf(file + QStringLiteral("-shm"));
  ASSERT_EQ(g_aoAllocations.size(), 1u);
  EXPECT_EQ(g_aoAllocations[0].file, shm);
  EXPECT_EQ(g_aoAllocations[0].offset, 0);
  EXPECT_EQ(g_aoAllocations[0].length, kRegion);

  WriteBeyondTheFirstRegion(db);
  ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
  ASSERT_EQ(g_aoAllocations.size(), 2u);
  EXPECT_EQ(g_aoAllocations[1].file, shm);
  EXPECT_EQ(g_aoAllocations[1].offset, kRegion);
  EXPECT_EQ(g_aoAllocations[1].length, kRegion);
}

// A region that finds no room on the disk is never mapped: the call that
// needed it fails as on a full disk, with nothing changed, and the same
// call works once there is room.
TEST_F(SharedMemoryRoomTest, ARegionWithoutRoomFailsAsAFullDisk) {
  const QString file = SmallPagedDatabase();
  {
    SCOPED_TRACE("the first region, when the file is opened");
    g_iNoRoomFrom = 0;
    SQLiteDatabase db(file);
    EXPECT_FALSE(db.Connect());
    EXPECT_TRUE(db.FailedOnFullDisk()) << db.ErrorCode() << " " << db.ErrorMessage().toStdString();
    g_iNoRoomFrom = -1;
    EXPECT_TRUE(db.Connect());
  }
  {
    SCOPED_TRACE("a region that the log grows into");
    g_iNoRoomFrom = kRegion;
    SQLiteDatabase db(file);
    ASSERT_TRUE(db.Connect());
    WriteBeyondTheFirstRegion(db);
    EXPECT_TRUE(db.FailedOnFullDisk()) << db.ErrorCode() << " " << db.ErrorMessage().toStdString();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(dbtest::Scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    g_iNoRoomFrom = -1;
    WriteBeyondTheFirstRegion(db);
    EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(dbtest::Scalar(db, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
  }
  {
    SCOPED_TRACE("a library, when it is opened");
    const QString library = dbtest::NewLibraryFile();
    ASSERT_TRUE(DataFile::Create(library));
    g_iNoRoomFrom = 0;
    EXPECT_FALSE(DataFile::Open(library));
    EXPECT_TRUE(DataFile::OpenError().contains(QStringLiteral("is full"))) << DataFile::OpenError().toStdString();
    EXPECT_FALSE(DataFile::OpenFoundDamage());
    g_iNoRoomFrom = -1;
    EXPECT_TRUE(DataFile::Open(library)) << DataFile::OpenError().toStdString();
    DataFile::Close();
  }
}

// A program run to its end; whether it ended well.
bool Ran(const QString& program, const QStringList& arguments) {
  testsupport::ChildProcess child(program, arguments);
  return child.Started() && child.Wait(60000) && !child.Crashed() && child.ExitCode() == 0;
}

// A small ext4 disk, as mkfs.ext4 makes one for a disk of a few MB: of
// 1 KiB blocks, a quarter of the 4 KiB pages that SQLite grows its shared
// memory by. Only root can mount it, and only where loop devices are had.
class SmallDisk {
 public:
  SmallDisk() {
    const QString folder = testsupport::MakeTempFolder(QStringLiteral("small-disk"));
    const QString image = folder + QStringLiteral("/disk.img");
    m_sMount = folder + QStringLiteral("/mounted");
    const QStringList system{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                             QStringLiteral("/bin")};
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), system);
    const QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"), system);
    if (::geteuid() != 0) {
      m_sWhyNot = QStringLiteral("only root can mount a disk");
    } else if (mkfs.isEmpty() || mount.isEmpty()) {
      m_sWhyNot = QStringLiteral("no mkfs.ext4 or mount");
    } else if (QFile imageFile(image); !QDir().mkpath(m_sMount) || !imageFile.open(QIODevice::WriteOnly) ||
               !imageFile.resize(8 << 20) ||
               !Ran(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"), QStringLiteral("1024"),
                           image})) {
      m_sWhyNot = QStringLiteral("the disk image could not be made");
    } else if (!Ran(mount, {QStringLiteral("-o"), QStringLiteral("loop"), image, m_sMount})) {
      m_sWhyNot = QStringLiteral("the disk image could not be mounted (no loop devices?)");
    } else {
      m_bMounted = true;
    }
  }
  ~SmallDisk() {
    if (m_bMounted && ::umount2(QFile::encodeName(m_sMount).constData(), 0) != 0)
      ::umount2(QFile::encodeName(m_sMount).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_bMounted; }
  const QString& WhyNot() const { return m_sWhyNot; }
  const QString& Folder() const { return m_sMount; }

  // Fills the disk but for `blocksLeft` blocks.
  void Fill(int blocksLeft) {
    const QByteArray spare = QFile::encodeName(m_sMount + QStringLiteral("/spare"));
    WriteUntilFull(spare, blocksLeft * 1024);
    WriteUntilFull(QFile::encodeName(m_sMount + QStringLiteral("/filler")), -1);
    ::unlink(spare.constData());
    ::sync();
  }
  void Empty() {
    ::unlink(QFile::encodeName(m_sMount + QStringLiteral("/filler")).constData());
    ::sync();
  }

 private:
  static void WriteUntilFull(const QByteArray& path, qint64 bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray block(1024, '\0');
    for (qint64 written = 0; bytes < 0 || written < bytes; written += block.size()) {
      if (::write(fd, block.constData(), block.size()) != block.size()) break;
    }
    ::fsync(fd);
    ::close(fd);
  }

  QString m_sMount;
  QString m_sWhyNot;
  bool m_bMounted = false;
};

// On a full disk of small blocks, a library is refused as on a full disk
// when it is opened (there SQLite's shared memory used to be mapped with
// unallocated blocks, and the first store into one of them ended the
// program with SIGBUS), and opened once there is room again.
TEST(SharedMemoryOnASmallDisk, AFullDiskIsToldWhenTheLibraryIsOpened) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot().toStdString();
  const QString library = disk.Folder() + QStringLiteral("/Library.rsd");
  ASSERT_TRUE(DataFile::Create(library)) << DataFile::OpenError().toStdString();
  {
    // What a program that was ended while it wrote leaves: the log, whose
    // index the next start builds anew in shared memory of its own.
    SQLiteDatabase left(library);
    ASSERT_TRUE(left.Connect());
    for (int i = 0; i < 20; ++i) dbtest::Exec(left, QStringLiteral("INSERT INTO tblJournal(sName) VALUES('left')"));
    left.CloseLeavingFile();
    ASSERT_TRUE(QFile::exists(library + QStringLiteral("-wal")));
    QFile::remove(library + QStringLiteral("-shm"));
  }
  // Room for SQLite's one byte in each page of its shared memory, not for
  // the pages.
  disk.Fill(16);
  EXPECT_FALSE(DataFile::Open(library));
  EXPECT_TRUE(DataFile::OpenError().contains(QStringLiteral("is full"))) << DataFile::OpenError().toStdString();
  disk.Empty();
  ASSERT_TRUE(DataFile::Open(library)) << DataFile::OpenError().toStdString();
  EXPECT_EQ(dbtest::Scalar(*DataFile::gDb, QStringLiteral("SELECT count(*) FROM tblJournal WHERE sName='left'")).toInt(),
            20);
  DataFile::Close();
}

}  // namespace
