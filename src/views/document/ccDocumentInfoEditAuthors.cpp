// The author list of the metadata editor: each change is stored and
// committed as it happens, whole or not at all.
#include <QPainter>
#include <QPushButton>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentLibrary.h"
#include "views/document/DocumentViewsLog.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentInfoEdit.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// The position of the author among the authors (record comparison); -1 when absent.
int IndexOf(const std::vector<std::shared_ptr<DataFile::Author>>& authors,
            const DataFile::Author& author) {
  for (size_t i = 0; i < authors.size(); ++i) {
    if (authors[i]->Operator_Compare(&author) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A name made only of blanks, commas and periods names nobody.
bool NameHasWords(const QString& name) {
  QString first, last, initials;
  DataFile::Author::ParseName(name, first, last, initials);
  return !first.isEmpty() || !last.isEmpty();
}

}  // namespace

void ccDocumentInfoEdit::ConnectHandlers() {
  // Each handler runs inside AppServices::Guard under its own location name, so an exception it
  // raises is reported with that name and does not leave the slot.
  const auto guarded = [](const char* location, const std::function<void()>& handler) {
    AppServices::Guard(QString::fromLatin1(location), handler);
  };
  connect(lbAuthors, &ccAuthorListbox::Change, this,
          [=, this] { guarded("ccDocumentInfoEdit.lbAuthors_Change", [this] { lbAuthors_Change(); }); });
  connect(lbAuthors, &ccAuthorListbox::CellAction, this, [=, this](int row, int column) {
    guarded("ccDocumentInfoEdit.lbAuthors_CellAction", [&] { lbAuthors_CellAction(row, column); });
  });
  connect(lbAuthors, &ccAuthorListbox::CellLostFocus, this, [=, this](int row, int column) {
    guarded("ccDocumentInfoEdit.lbAuthors_CellLostFocus",
            [&] { lbAuthors_CellLostFocus(row, column); });
  });
  connect(lbAuthors, &ccAuthorListbox::DragReorderRows, this, [=, this](int dropRow) {
    guarded("ccDocumentInfoEdit.lbAuthors_DragReorderRows",
            [&] { lbAuthors_DragReorderRows(dropRow); });
  });
  connect(bbAddAuthor, &QPushButton::clicked, this, [=, this] {
    guarded("ccDocumentInfoEdit.bbAddAuthor_Action", [this] { bbAddAuthor_Action(); });
  });
  connect(bbRemoveAuthor, &QPushButton::clicked, this, [=, this] {
    guarded("ccDocumentInfoEdit.bbRemoveAuthor_Action", [this] { bbRemoveAuthor_Action(); });
  });
  // The painting callback is set directly on the list rather than connected, so it runs outside
  // any guard; its result goes straight back to the list.
  lbAuthors->CellBackgroundPaint = [this](QPainter& g, const QSize& cell, int row, int column) {
    return lbAuthors_CellBackgroundPaint(g, cell, row, column);
  };
}

// Column 1 holds the author's name; column 0 only carries the marker painted for stored rows.
void ccDocumentInfoEdit::lbAuthors_Open() { lbAuthors->setColumnEditable(1, true); }

// Remove works on the selected row, so the button is enabled only while one is selected.
void ccDocumentInfoEdit::lbAuthors_Change() { bbRemoveAuthor->setEnabled(lbAuthors->ListIndex() >= 0); }

void ccDocumentInfoEdit::bbAddAuthor_Action() {
  // The new row has no tag; it becomes a stored author only when CellAction saves its name, and
  // losing focus before then drops it.
  lbAuthors->AddRow();
  lbAuthors->EditCell(lbAuthors->LastIndex(), 1);
}

void ccDocumentInfoEdit::lbAuthors_CellAction(int row, int /*column*/) {
  // Row indices from the list are checked, because the row may be gone by the time the signal is
  // handled.
  if (row < 0 || row >= lbAuthors->ListCount()) return;
  const AuthorPtr author = lbAuthors->RowTag(row);
  const QString name = lbAuthors->Cell(row, 1).trimmed();
  // A name with no first or last name (blanks, commas, periods, or initials alone) removes the
  // row: a stored author is unlinked from the document and committed, and a row never stored is
  // simply dropped.
  if (!NameHasWords(name)) {
    if (author) {
      DocumentRemoveAuthor(m_oDocument, author);
    } else {
      lbAuthors->RemoveRow(row);
    }
    return;
  }
  const AuthorPtr saved = DocumentSaveAuthor(m_oDocument, name, author);
  // The row is kept and is about to be tagged with the author returned, which may be an existing
  // record found by the same parsed name.
  if (!saved) return;  // refused and told; the list shows the stored authors
  // Each linked author is shown once: a name that the document has already
  // leaves the row that shows it.
  if (AuthorRow(saved, row) >= 0) {
    lbAuthors->RemoveRow(row);
    return;
  }
  // The cell shows the name as the record formats it, last name first, which may differ from what
  // was typed.
  lbAuthors->setCell(row, 1, saved->FullNameLastFirst());
  lbAuthors->setRowTag(row, saved);
}

void ccDocumentInfoEdit::lbAuthors_CellLostFocus(int row, int /*column*/) {
  // A row without a tag was never stored, so it does not outlive its editing.
  if (row >= 0 && row < lbAuthors->ListCount() && !lbAuthors->RowTag(row)) lbAuthors->RemoveRow(row);
}

void ccDocumentInfoEdit::bbRemoveAuthor_Action() {
  const int row = lbAuthors->ListIndex();
  if (row < 0) return;
  if (const AuthorPtr author = lbAuthors->RowTag(row)) {
    DocumentRemoveAuthor(m_oDocument, author);
  } else {
    lbAuthors->RemoveRow(row);
  }
}

void ccDocumentInfoEdit::lbAuthors_DragReorderRows(int dropRow) {
  const int row = lbAuthors->ListIndex();
  if (row < 0) return;
  const AuthorPtr author = lbAuthors->RowTag(row);
  if (!author) return;
  // The drop row counts the dragged row in its old place; the new position
  // is counted once it has been taken out.
  const int position = dropRow > row ? dropRow - 1 : dropRow;
  if (position == row) return;
  // The list changes only after the commit succeeded; on failure ChangeAuthors has already redrawn
  // it from what is stored.
  if (!AuthorReorder(author, position)) return;
  const QString name = lbAuthors->Cell(row, 1);
  lbAuthors->RemoveRow(row);
  lbAuthors->InsertRow(position);
  lbAuthors->setCell(position, 1, name);
  lbAuthors->setRowTag(position, author);
  // The moved row keeps its name, its tag and the selection.
  lbAuthors->setListIndex(position);
}

bool ccDocumentInfoEdit::lbAuthors_CellBackgroundPaint(QPainter& g, const QSize& cell, int row,
                                                       int column) {
  if (row < 0 || row >= lbAuthors->ListCount() || column != 0) return false;
  if (lbAuthors->RowTag(row)) {
    g.setPen(Qt::black);
    // Three horizontal lines at y 4, 7 and 10, inset 3 pixels on each side, mark a row whose
    // author is stored.
    for (int y = 4; y <= 10; y += 3) g.drawLine(3, y, cell.width() - 3, y);
  }
  return true;
}

bool ccDocumentInfoEdit::ChangeAuthors(const std::function<void()>& change) {
  // The reload is attempted only for a failed change; its own error is only logged, so that the
  // failure of the change is the one passed on.
  const auto showStored = [this] {
    // Nothing of the change is stored: the document and the list show the
    // authors as they are stored.
    try {
      m_oDocument->Reload();
      DisplayAuthors(m_oDocument);
    } catch (const RuntimeException& e) {
      qCWarning(lcDocumentViews).noquote() << "The stored authors could not be shown again:" << e.Message();
    }
  };
  // The message is built before the change runs, from the title as it stands.
  const QString notDone = "The authors of " + DocumentNamed(m_oDocument->sTitle()) + " were not changed.";
  return CommitOrTellRefusal(window(), notDone, change, showStored);
}

bool ccDocumentInfoEdit::AuthorReorder(const AuthorPtr& author, int position) {
  return ChangeAuthors([&] { m_oDocument->ReorderAuthor(author, position); });
}

void ccDocumentInfoEdit::DocumentRemoveAuthor(const DocumentPtr& document, const AuthorPtr& author) {
  if (!ChangeAuthors([&] { document->RemoveAuthor(author); })) return;
  // The author record may be deleted by its removal from the document; the library's list then
  // drops it too.
  ForgetDeletedAuthor(author);
  // The row is found by record, so the caller needs no row index.
  const int row = AuthorRow(author);
  if (row >= 0) lbAuthors->RemoveRow(row);
}

ccDocumentInfoEdit::AuthorPtr ccDocumentInfoEdit::DocumentSaveAuthor(const DocumentPtr& document,
                                                                    const QString& name,
                                                                    const AuthorPtr& current) {
  QString first, last, initials;
  DataFile::Author::ParseName(name, first, last, initials);
  // A retyped name that parses into the same three parts stores nothing, for example the same name
  // with other spacing.
  if (current && current->sFirstname() == first && current->sLastname() == last &&
      current->sInitials() == initials) {
    return current;
  }
  AuthorPtr author;
  bool created = false;
  const bool changed = ChangeAuthors([&] {
    // An author already stored under exactly these parts is reused; otherwise a new record is
    // saved within the same commit.
    author = DataFile::Author::LookupByName(first, last, initials);
    created = !author;
    if (created) {
      author = std::make_shared<DataFile::Author>();
      author->setsFirstname(first);
      author->setsLastname(last);
      author->setsInitials(initials);
      author->Save();
    }
    if (!current) {
      document->AppendAuthor(author);
    } else if (author->Operator_Compare(current.get()) != 0) {
      // The new name takes the old one's place, unless the document names
      // that author already; then the old link just goes.
      const auto authors = document->Authors();
      // Example: authors A, B, C with B renamed to D become A, B, C, D, then A, D, B, C, then A,
      // D, C; if D was already linked, only B is removed.
      const int position = IndexOf(authors, *current);
      if (IndexOf(authors, *author) < 0) {
        document->AppendAuthor(author);
        if (position >= 0) document->ReorderAuthor(author, position);
      }
      document->RemoveAuthor(current);
    }
  });
  if (!changed) return nullptr;
  // Only after the commit: the replaced author may have been deleted with its last link, and a
  // created one joins the library's list.
  if (current) ForgetDeletedAuthor(current);
  if (created && m_oDocumentLibrary) m_oDocumentLibrary->Authors()->AppendCreated(author);
  return author;
}

void ccDocumentInfoEdit::ForgetDeletedAuthor(const AuthorPtr& author) {
  // Nothing happens while no library is set.
  if (author->IsDeleted() && m_oDocumentLibrary) m_oDocumentLibrary->Authors()->Remove(author);
}

int ccDocumentInfoEdit::AuthorRow(const AuthorPtr& author, int skipRow) const {
  for (int row = 0; row < lbAuthors->ListCount(); ++row) {
    // skipRow lets CellAction ask whether another row already shows the author it just saved.
    if (row == skipRow) continue;
    const AuthorPtr tag = lbAuthors->RowTag(row);
    if (tag && tag->Operator_Compare(author.get()) == 0) return row;
  }
  return -1;
}
