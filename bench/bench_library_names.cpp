// Names beyond ASCII cost what other names cost. In a library of 50,000
// documents whose journals' names are of several scripts (a third ASCII, a
// third beginning with "Ä", "É" or "Ż", a third Cyrillic), each document
// with its copy under the name its metadata gives, the same work is timed
// side by side for names of three kinds, ASCII, beginning with "Ä", and
// Cyrillic:
// - a journal rename of 1,000 files: the journal of 1,000 documents given a
//   name of that kind, and its documents' copies their new names
//   (UpdateFilenames on the main thread, as the window does), then the old
//   name given back untimed; wall time, and the main thread's CPU time;
// - a save in the document inspector that renames one file, of a document
//   whose journal's name is of that kind (median of 11);
// - an Attach PDF to such a document (median of 11);
// - an Import Directory of 1,000 PDFs whose names are of that kind (the
//   import names their copies by their year, as it knows no journal or
//   author yet), through the PDF import thread; the documents it made are
//   taken out again untimed.
// The kinds take turns within each operation, in another order each round
// (--rounds=N, 1 by default). Also timed: the first opening of the library
// as the version before the keys of the copies' names left it, which gives
// every row its key. --only=renames, --only=edits (saves and
// attaches) or --only=imports times those alone, for a profile.
//
// Targets: each time for the names beginning with "Ä" and the Cyrillic ones
// is at most 1.2 times the time for the ASCII names.
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/mScanFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

#include "BenchCopies.h"
#include "BenchEditing.h"
#include "BenchImport.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 50000;
constexpr int kRenamed = 1000;  // of them, the documents of the journal renamed
constexpr int kJournals = 300;  // besides that one
constexpr int kAuthors = 5000;
constexpr int kOperations = 11;
constexpr int kImported = 1000;

enum Kind { kAscii, kUmlaut, kCyrillic, kKinds };
const char* const kKindNames[kKinds] = {"ASCII", "beginning with \xC3\x84", "Cyrillic"};

// The journal of the library of that number (from 1), of the kind of its
// number.
Kind KindOfJournal(int journal) { return Kind(journal % kKinds); }
QString JournalName(int journal) {
  switch (KindOfJournal(journal)) {
    case kAscii:
      return QStringLiteral("Journal of Things %1").arg(journal);
    case kUmlaut: {
      static const char* const kBeginnings[] = {"\xC3\x84rzteblatt f\xC3\xBCr Dinge", "\xC3\x89tudes des choses",
                                                "\xC5\xBBywienie i rzeczy"};
      return QString::fromUtf8(kBeginnings[(journal / kKinds) % 3]) + QStringLiteral(" %1").arg(journal);
    }
    default:
      return QString::fromUtf8("\xD0\x92\xD0\xB5\xD1\x81\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA \xD0\xB2\xD0\xB5\xD1\x89\xD0"
                               "\xB5\xD0\xB9 %1")
          .arg(journal);
  }
}
// The last names of the authors: most ASCII, some beyond.
QString FamilyName(int author) {
  if (author % 5 == 0) return QString::fromUtf8("M\xC3\xBCller%1").arg(author);
  if (author % 7 == 0) return QString::fromUtf8("\xC5\x81ukasiewicz%1").arg(author);
  return QStringLiteral("Family%1").arg(author);
}
// The journal of the document, of the library's journals (the renamed
// one's documents are the last).
int JournalOf(int document) { return 1 + (document * 7) % kJournals; }

// The name the journal renamed is given, of each kind, and the name it
// has.
const char* const kRenamedTo[kKinds] = {"Letters of Beta", "\xC3\x84rztliche Briefe",
                                        "\xD0\x9F\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB0 \xD0\x91\xD0\xB5\xD1\x82\xD0"
                                        "\xB0"};
const char kRenamedFrom[] = "Letters of Alpha";

// The names of the files an Import Directory brings, of each kind.
QString ImportedName(Kind kind, int n) {
  switch (kind) {
    case kAscii:
      return QStringLiteral("Article on samples %1.pdf").arg(n);
    case kUmlaut:
      return QString::fromUtf8("\xC3\x84rztliche Mitteilung %1.pdf").arg(n);
    default:
      return QString::fromUtf8("\xD0\xA1\xD1\x82\xD0\xB0\xD1\x82\xD1\x8C\xD1\x8F \xD0\xBE \xD0\xBE\xD0\xB1\xD1\x80"
                               "\xD0\xB0\xD0\xB7\xD1\x86\xD0\xB0\xD1\x85 %1.pdf")
          .arg(n);
  }
}

struct Library {
  QString folder;
  std::shared_ptr<clsDocumentLibrary> library;
  int renamedJournal = 0;
  double openMs = NAN;  // of its first opening as the version before left it
};

// Makes the library file as the version before the keys of the copies'
// names left it: without their column, its index and its trigger, and with
// the index of the names in ASCII letter case. Nothing to do for a build of
// that version.
bool AsThePreviousVersionLeftIt(const QString& file) {
  SQLiteDatabase db(file);
  if (!db.Connect()) return false;
  try {
    if (ZNT_Database::SQLSelectRaiseOnError(
            db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tblDocument') WHERE name='sFileKey'"))
            .IdxField(1)
            .toInt() > 0) {
      ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DROP TRIGGER IF EXISTS trtblDocumentFileKey; "
                                                              "DROP INDEX IF EXISTS ixtblDocumentFileKey; "
                                                              "ALTER TABLE tblDocument DROP COLUMN sFileKey"));
    }
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("CREATE INDEX IF NOT EXISTS ixtblDocumentFileName ON tblDocument(sFileName COLLATE NOCASE)"));
  } catch (const RuntimeException&) {
    return false;
  }
  return true;
}

// The library of 50,000 documents, each of a journal, a year and a first
// author, and each with a small copy named as an import names it; filled
// through plain SQL, made as the version before the keys of the copies'
// names left it, and opened again.
bool Fill(Library& made) {
  DataFile::Close();
  made.folder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = made.folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  made.renamedJournal = kJournals + 1;
  const int renamed = made.renamedJournal;
  const bench::Copies copies{
      kDocuments, kJournals + 1, kAuthors,
      [renamed](int j) { return j == renamed ? QString::fromUtf8(kRenamedFrom) : JournalName(j); }, FamilyName,
      [renamed](int d) { return d > kDocuments - kRenamed ? renamed : JournalOf(d); }};
  if (!bench::FillWithCopies(made.folder, copies)) return false;
  DataFile::Close();
  if (!AsThePreviousVersionLeftIt(file)) return false;
  QElapsedTimer clock;
  clock.start();
  if (!DataFile::Open(file)) return false;
  made.openMs = double(clock.nsecsElapsed()) / 1e6;
  DataFile::WaitForLibraryCheck();
  made.library = std::make_shared<clsDocumentLibrary>(made.folder);
  return true;
}

// The figures of each kind: the times of every operation, by name.
using Times = std::map<std::string, std::vector<double>>;

// The order in which the kinds take turns in that round.
std::vector<Kind> Order(int round) {
  static const Kind kOrders[][kKinds] = {{kAscii, kUmlaut, kCyrillic}, {kCyrillic, kAscii, kUmlaut},
                                         {kUmlaut, kCyrillic, kAscii}};
  const Kind* order = kOrders[round % 3];
  return {order[0], order[1], order[2]};
}

void SetJournalName(int journal, const QString& name) {
  DataFile::Journal record;
  if (!record.Load(journal)) throw RuntimeException(QStringLiteral("the journal is gone"));
  record.setsName(name);
  record.Save();
}

// Renames the journal's documents' copies after its name changed; how many
// failed.
int RenameFiles(const Library& made, const std::vector<std::shared_ptr<DataFile::Document>>& documents) {
  int failed = 0;
  made.library->Files()->UpdateFilenames(documents,
                                         [&](const DataFile::Document&, const ZNT_FileException&) { ++failed; });
  return failed;
}

std::vector<std::shared_ptr<DataFile::Document>> DocumentsOfRenamedJournal() {
  std::vector<std::shared_ptr<DataFile::Document>> documents;
  for (int d = kDocuments - kRenamed + 1; d <= kDocuments; ++d) documents.push_back(bench::Loaded(d));
  return documents;
}

bool JournalRename(const Library& made, Kind kind, Times& times) {
  SetJournalName(made.renamedJournal, QString::fromUtf8(kRenamedTo[kind]));
  const auto documents = DocumentsOfRenamedJournal();
  int failed = 0;
  const bench::Timed renamed = bench::Time([&] { failed = RenameFiles(made, documents); });
  if (failed > 0 || !documents.back()->sFileName().startsWith(QString::fromUtf8(kRenamedTo[kind]))) {
    std::fprintf(stderr, "a journal rename failed\n");
    return false;
  }
  times["rename_wall_ms"].push_back(renamed.wallMs);
  times["rename_cpu_ms"].push_back(renamed.cpuMs);
  SetJournalName(made.renamedJournal, QString::fromUtf8(kRenamedFrom));
  return RenameFiles(made, DocumentsOfRenamedJournal()) == 0;
}

// The i-th document of a journal of the kind, taken for the operation
// `salt`; another for each.
int DocumentOfKind(Kind kind, int i, int salt) {
  for (int d = 1 + (i * 4099 + salt * 613) % (kDocuments - kRenamed);; d = d % (kDocuments - kRenamed) + 1) {
    if (KindOfJournal(JournalOf(d)) == kind) return d;
  }
}

bool SaveInInspector(const Library& made, Kind kind, int i, Times& times) {
  const auto document = bench::Loaded(DocumentOfKind(kind, i, 1));
  if (!document) return false;
  const QString before = document->sFileName();
  bench::Editing editing(made.library, document);
  const bench::Timed save = bench::Time([&] { editing.SaveYear(bench::OtherYear(*document)); });
  if (document->sFileName() == before || !QFile::exists(made.library->Files()->GetFile(document))) {
    std::fprintf(stderr, "a save did not rename its file\n");
    return false;
  }
  times["save_wall_ms"].push_back(save.wallMs);
  return true;
}

bool Attach(const Library& made, Kind kind, int i, const QString& pdf, Times& times) {
  const auto document = bench::Loaded(DocumentOfKind(kind, i, 2));
  bool imported = false;
  const bench::Timed attach =
      bench::Time([&] { imported = document && bench::AttachPdf(made.library, document, pdf); });
  if (!imported) {
    std::fprintf(stderr, "an Attach PDF failed\n");
    return false;
  }
  times["attach_wall_ms"].push_back(attach.wallMs);
  return true;
}

// A folder of 1,000 PDFs of one page each, named as of the kind.
QString WriteImportFolder(Kind kind) {
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("import"));
  for (int n = 0; n < kImported; ++n) {
    testsupport::WritePdf(folder + QLatin1Char('/') + ImportedName(kind, n),
                          {QStringLiteral("Article %1 of kind %2: the measured values agree with the model")
                               .arg(n)
                               .arg(int(kind))});
  }
  return folder;
}

int LastDocument() {
  return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), QStringLiteral("SELECT max(id) FROM tblDocument"))
      .IdxField(1)
      .toInt();
}

bool ImportDirectory(const Library& made, const QString& folder, Times& times) {
  const int last = LastDocument();
  bool imported = false;
  const bench::Timed import =
      bench::Time([&] { imported = bench::RunImport(made.library, mScanFolder::Scan({folder})); });
  if (!imported || LastDocument() - last != kImported) {
    std::fprintf(stderr, "an Import Directory failed\n");
    return false;
  }
  times["import_wall_ms"].push_back(import.wallMs);
  // Taken out again, so that each kind's import finds the library alike.
  for (int d = last + 1; d <= last + kImported; ++d) {
    const auto document = bench::Loaded(d);
    if (!document) continue;
    QFile::remove(made.library->Files()->GetFile(document));
    document->Delete();
  }
  return true;
}

const char* const kFigures[] = {"rename_wall_ms", "rename_cpu_ms", "save_wall_ms", "attach_wall_ms",
                                "import_wall_ms"};
const char* const kWhat[] = {"journal rename of 1,000 files, wall time",
                             "journal rename of 1,000 files, main thread's CPU",
                             "save in the inspector that renames one file", "Attach PDF",
                             "Import Directory of 1,000 PDFs"};

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 1;
  QString only;
  for (const QString& argument : QCoreApplication::arguments()) {
    if (argument.startsWith(QStringLiteral("--rounds="))) rounds = std::max(1, argument.mid(9).toInt());
    if (argument.startsWith(QStringLiteral("--only="))) only = argument.mid(7);
  }
  const auto timing = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
  std::fprintf(stderr, "Writing the PDFs to import...\n");
  QString importFolders[kKinds];
  for (int k = 0; k < kKinds && timing("imports"); ++k) importFolders[k] = WriteImportFolder(Kind(k));
  const QString pdf = testsupport::MakeTempFolder(QStringLiteral("attach")) + QStringLiteral("/attached.pdf");
  testsupport::WritePdf(pdf, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});

  std::fprintf(stderr, "Filling a library of %d documents...\n", kDocuments);
  Library made;
  if (!Fill(made)) {
    std::fprintf(stderr, "cannot fill the library\n");
    return 1;
  }
  Times times[kKinds];
  try {
    for (int round = 0; round < rounds; ++round) {
      const std::vector<Kind> order = Order(round);
      std::fprintf(stderr, "Round %d: journal renames...\n", round + 1);
      for (const Kind kind : order) {
        if (!timing("renames")) break;
        if (!JournalRename(made, kind, times[kind])) return 1;
      }
      std::fprintf(stderr, "Round %d: saves and attaches...\n", round + 1);
      for (int i = 0; i < kOperations && timing("edits"); ++i) {
        for (const Kind kind : order) {
          if (!SaveInInspector(made, kind, round * kOperations + i, times[kind])) return 1;
          if (!Attach(made, kind, round * kOperations + i, pdf, times[kind])) return 1;
        }
      }
      std::fprintf(stderr, "Round %d: imports...\n", round + 1);
      for (const Kind kind : order) {
        if (!timing("imports")) break;
        if (!ImportDirectory(made, importFolders[kind], times[kind])) return 1;
      }
    }
  } catch (const RuntimeException& e) {
    std::fprintf(stderr, "failed: %s\n", qPrintable(e.Message()));
    return 1;
  }
  DataFile::Close();

  std::printf("\n%-50s %14s %14s %14s   (ms, medians; 50,000 documents, %d round(s))\n", "figure", "ASCII",
              "\xC3\x84...", "Cyrillic", rounds);
  for (size_t f = 0; f < std::size(kFigures); ++f) {
    if (times[kAscii][kFigures[f]].empty()) continue;
    std::printf("%-50s", kWhat[f]);
    for (int k = 0; k < kKinds; ++k) std::printf(" %14.2f", bench::Median(times[k][kFigures[f]]));
    std::printf("\n");
  }
  std::printf("%-50s %14.2f\n", "first opening, as the version before left it", made.openMs);
  std::printf("\nTargets\n");
  for (size_t f = 0; f < std::size(kFigures); ++f) {
    if (times[kAscii][kFigures[f]].empty()) continue;
    const double ascii = bench::Median(times[kAscii][kFigures[f]]);
    for (const Kind kind : {kUmlaut, kCyrillic}) {
      bench::Check(std::string(kWhat[f]) + ", " + kKindNames[kind] + " to ASCII",
                   bench::Median(times[kind][kFigures[f]]) / ascii, "x", bench::AtMost(1.2));
    }
  }
  return 0;
}
