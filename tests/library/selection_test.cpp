/*
 * Tests clsDocumentSelection against the library fixture with five stored documents. Each test
 * builds a selection, sometimes with a callback that counts or records its calls, and changes it
 * through setDocuments, Remove and Clear. ExpectSelection then checks that Count, Documents(),
 * Documents(i) and HasDocument all agree with the expected list. The tests pin down that Remove
 * matches by record ID rather than by object, that the callback sees the state after the change,
 * that a record given twice is kept once, and that an index out of range throws
 * OutOfBoundsException.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "database/Document.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentSelection.h"
#include "library_fixture.h"

using namespace libtest;

namespace {

class SelectionTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // Titles are "0" to "4" by index, so comparing Titles shows both membership and order.
    for (int i = 0; i < 5; ++i) m_aroDocument.push_back(AddDocument({.title = QString::number(i)}));
  }

  // The selection must agree with itself after every change.
  void ExpectSelection(const clsDocumentSelection& selection, const std::vector<DocumentPtr>& expected) {
    const auto documents = selection.Documents();
    ASSERT_EQ(selection.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(Titles(documents), Titles(expected));
    for (int i = 0; i < selection.Count(); ++i) EXPECT_EQ(selection.Documents(i), expected[i]);
    for (const auto& document : m_aroDocument) {
      EXPECT_EQ(selection.HasDocument(document),
                std::find(expected.begin(), expected.end(), document) != expected.end());
    }
  }

  std::vector<DocumentPtr> m_aroDocument;
  // Counts callback calls; the removal test resets it after each setDocuments so that only the
  // Remove calls are counted.
  int m_iCalls = 0;
};

TEST_F(SelectionTest, RemovingInAnyOrderKeepsTheRestInSelectionOrder) {
  clsDocumentSelection selection([this] { ++m_iCalls; });
  ExpectSelection(selection, {});

  const std::vector<DocumentPtr> given = {m_aroDocument[3], m_aroDocument[0], m_aroDocument[4], m_aroDocument[1]};
  // Removing front to back, back to front and in a mixed order must each leave the rest in the
  // order it was given.
  for (const std::vector<int>& order : std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}}) {
    selection.setDocuments(given);
    m_iCalls = 0;
    std::vector<DocumentPtr> remaining = given;
    for (int index : order) {
      // Another object of the same record is the same document.
      auto copy = std::make_shared<DataFile::Document>();
      // Load gives a separate object for the same ID, so Remove has to match by record and not by
      // pointer.
      ASSERT_TRUE(copy->Load(given[index]->ID()));
      selection.Remove(copy);
      remaining.erase(std::find(remaining.begin(), remaining.end(), given[index]));
      ExpectSelection(selection, remaining);
    }
    EXPECT_EQ(m_iCalls, 4);
  }

  // Not selected: no change, no call.
  selection.Remove(m_aroDocument[2]);
  EXPECT_EQ(m_iCalls, 4);
}

TEST_F(SelectionTest, EveryChangeCallsBackOnceAfterTheChange) {
  clsDocumentSelection* self = nullptr;
  std::vector<int> countsSeen;
  clsDocumentSelection selection([&] { countsSeen.push_back(self->Count()); });
  // The lambda cannot name selection in its own initializer, so it reads Count through self, which
  // is set here before any change. {0, 2, 1, 0, 0} shows that Clear on an empty selection still
  // calls back, and that each call sees the new count.
  self = &selection;

  selection.Clear();
  selection.setDocuments({m_aroDocument[0], m_aroDocument[1]});
  selection.setDocuments({m_aroDocument[1]});
  selection.Remove(m_aroDocument[1]);
  selection.setDocuments({});
  EXPECT_EQ(countsSeen, std::vector<int>({0, 2, 1, 0, 0}));

  // The same record given twice is selected once.
  selection.setDocuments({m_aroDocument[2], m_aroDocument[2]});
  ExpectSelection(selection, {m_aroDocument[2]});

  // A copy of the list is handed out.
  auto documents = selection.Documents();
  documents.clear();
  EXPECT_EQ(selection.Count(), 1);
  // Documents(i) accepts only 0 to Count()-1; with Count() at 1, both 1 and -1 throw.
  EXPECT_THROW(selection.Documents(1), OutOfBoundsException);
  EXPECT_THROW(selection.Documents(-1), OutOfBoundsException);
}

TEST_F(SelectionTest, ASelectionWithoutCallbackStillChanges) {
  clsDocumentSelection selection;
  selection.setDocuments({m_aroDocument[0], m_aroDocument[1]});
  selection.Remove(m_aroDocument[0]);
  ExpectSelection(selection, {m_aroDocument[1]});
  selection.Clear();
  ExpectSelection(selection, {});
}

}  // namespace
