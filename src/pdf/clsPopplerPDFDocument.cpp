#include "pdf/clsPopplerPDFDocument.h"

#include <QFile>
#include <QFileInfo>

#include <poppler-qt6.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "pdf/PDFPageText.h"
#include "pdf/PDFSearchEventQueue.h"
#include "pdf/PopplerDocument.h"
#include "pdf/PopplerErrors.h"
#include "pdf/clsPopplerPDFDocumentDelegate.h"
#include "pdf/clsPopplerPDFSearchResult.h"

struct clsPopplerPDFDocument::SearchJob {
  std::atomic_bool bCancelled{false};
  std::atomic_bool bFinished{false};
  std::thread thread;
};

namespace {

using Event = PDFSearchEventQueue::Event;

// The system's error number goes along when the file could not be read, so
// that the user can be told why.
[[noreturn]] void RaiseUnableToOpen(const QString& path, int systemError = 0) {
  RuntimeException failure(QStringLiteral("Unable to open file (") + QFileInfo(path).fileName() +
                           QStringLiteral(")"));
  failure.setSystemError(systemError);
  throw failure;
}

// Read through the system's own calls, which tell why a file cannot be read
// (one closed to the user, a folder, a failing disk).
QByteArray ReadFile(const QString& path) {
  const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
  if (!file) RaiseUnableToOpen(path, errno);
  QByteArray bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseUnableToOpen(path, errno);
    }
    bytes.append(buffer, got);
  }
}

// The body of a search thread: reports begin, each hit in page order, and
// end, unless the search is cancelled, in which case it stops quietly.
void RunSearch(const QByteArray& bytes, const std::shared_ptr<PopplerErrors::Tally>& errors,
               const QString& text, quint64 searchId,
               const std::weak_ptr<clsPopplerPDFDocumentDelegate>& delegate,
               PDFSearchEventQueue& events, const std::atomic_bool& cancelled) {
  events.Post({Event::Begin, searchId, delegate, nullptr, nullptr});
  try {
    // Never the opening thread's document: this thread reads its own, made
    // from the very bytes that were opened.
    const PopplerErrors::Scope counted(errors);
    const PopplerDocument document(bytes);
    const int pages = document.IsOpen() && !document->isLocked() ? document->numPages() : 0;
    for (int index = 0; index < pages; ++index) {
      if (cancelled) return;
      const std::unique_ptr<Poppler::Page> page = document->page(index);
      if (!page) continue;
      const PDFPageText pageText = PDFPageText::Read(*page, &cancelled);
      for (const int at : pageText.FindAll(text)) {
        if (cancelled) return;
        auto hit = std::make_shared<clsPopplerPDFSearchResult>(
            pageText, pageText.Select(index, at, int(text.size())));
        events.Post({Event::Match, searchId, delegate, std::move(hit), nullptr});
      }
    }
  } catch (...) {
    events.Post({Event::Failure, searchId, delegate, nullptr, std::current_exception()});
  }
  if (cancelled) return;
  events.Post({Event::End, searchId, delegate, nullptr, nullptr});
}

}  // namespace

clsPopplerPDFDocument::clsPopplerPDFDocument(const QString& path)
    : clsPopplerPDFDocument(path, ReadFile(path)) {}

clsPopplerPDFDocument::clsPopplerPDFDocument(const QString& path, const QByteArray& bytes)
    : m_sPath(path),
      m_arBytes(bytes),
      m_oErrors(std::make_shared<PopplerErrors::Tally>(QFileInfo(path).fileName())),
      m_oDelegate(std::make_shared<clsPopplerPDFDocumentDelegate>()) {
  const PopplerErrors::Scope counted(m_oErrors);
  m_oDocument = std::make_unique<::PopplerDocument>(m_arBytes);
  // A damaged file may still load with a page count but no readable page.
  if (!m_oDocument->IsOpen() || (*m_oDocument)->isLocked() || (*m_oDocument)->numPages() <= 0 ||
      !(*m_oDocument)->page(0)) {
    RaiseUnableToOpen(path);
  }
}

clsPopplerPDFDocument::~clsPopplerPDFDocument() {
  for (const auto& search : m_arSearches) search->bCancelled = true;
  for (const auto& search : m_arSearches) search->thread.join();
}

void clsPopplerPDFDocument::BeginSearch(const QString& text,
                                        std::shared_ptr<IPDFSearchDelegate> receiver) {
  CancelSearch();
  const quint64 searchId = m_oDelegate->BeginSearch(std::move(receiver));
  auto search = std::make_unique<SearchJob>();
  SearchJob& job = *search;
  m_arSearches.push_back(std::move(search));
  try {
    job.thread = std::thread([bytes = m_arBytes, errors = m_oErrors, text, searchId,
                              delegate = std::weak_ptr(m_oDelegate),
                              events = PDFSearchEventQueue::Instance(), &job] {
      RunSearch(bytes, errors, text, searchId, delegate, *events, job.bCancelled);
      job.bFinished = true;
    });
  } catch (...) {
    m_arSearches.pop_back();
    m_oDelegate->CancelSearch();
    throw;
  }
}

void clsPopplerPDFDocument::CancelSearch() {
  m_oDelegate->CancelSearch();
  for (const auto& search : m_arSearches) search->bCancelled = true;
  ReapFinishedSearches();
}

bool clsPopplerPDFDocument::IsSearching() const { return m_oDelegate->IsSearching(); }

void clsPopplerPDFDocument::ReapFinishedSearches() {
  std::erase_if(m_arSearches, [](const std::unique_ptr<SearchJob>& search) {
    if (!search->bFinished) return false;
    search->thread.join();
    return true;
  });
}

int clsPopplerPDFDocument::PageCount() const { return (*m_oDocument)->numPages(); }

Poppler::Document& clsPopplerPDFDocument::PopplerDocument() const { return **m_oDocument; }

QString clsPopplerPDFDocument::PageText(int index) const {
  if (index < 0 || index >= PageCount()) {
    throw OutOfBoundsException(QStringLiteral("Page index out of range (") +
                               QString::number(index) + QStringLiteral(")"));
  }
  const PopplerErrors::Scope counted(m_oErrors);
  const std::unique_ptr<Poppler::Page> page = (*m_oDocument)->page(index);
  // A damaged page that Poppler cannot read has no text.
  if (!page) return QString();
  // Poppler places the text relative to the crop box's corner, while an empty
  // area stands for the crop box in the page's own coordinates: for a box
  // that does not start at the origin that reads the wrong area. The whole
  // visible page is the page's size from the corner.
  QString text = page->text(QRectF(QPointF(0, 0), page->pageSizeF()));
  // Poppler ends the last line with a line break only when there are several.
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  return text;
}
