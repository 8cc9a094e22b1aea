/*
 * Tests clsCollectionNode, a tree of collections built from the stored parent links. AddCollection
 * reads a collection's whole subtree from the database and re-sorts the node's children by name,
 * ignoring letter case. FindCollectionNode matches by stored record and fills a path from the
 * found node up to the node searched from. RemoveCollection drops matching descendants with their
 * subtrees. The fixture's AddCollection stores collections, optionally under a parent.
 */
#include <gtest/gtest.h>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsCollectionNode.h"
#include "library_fixture.h"

using namespace libtest;

namespace {

using NodePtr = clsCollectionNode::NodePtr;

// Names of the direct children, in the order the node holds them.
QStringList ChildNames(const clsCollectionNode& node) {
  QStringList names;
  for (int i = 0; i < node.NodeCount(); ++i) names << node.Node(i)->oCollection()->sName();
  return names;
}

// The tree below the node as "name(children)".
QString Outline(const clsCollectionNode& node) {
  QStringList parts;
  for (int i = 0; i < node.NodeCount(); ++i) {
    const NodePtr child = node.Node(i);
    // A child without children stays bare, so P with children A and b(C) reads "P(A b(C))".
    parts << child->oCollection()->sName() +
                 (child->NodeCount() ? QLatin1Char('(') + Outline(*child) + QLatin1Char(')') : QString());
  }
  return parts.join(QLatin1Char(' '));
}

class CollectionTreeTest : public LibraryTest {};

TEST_F(CollectionTreeTest, AddReadsWholeSubtreesAndKeepsChildrenInNameOrder) {
  auto p = AddCollection("P");
  auto b = AddCollection("b", p);
  AddCollection("A", p);
  AddCollection("C", b);
  auto zeta = AddCollection("zeta");

  clsCollectionNode root(nullptr, {});
  EXPECT_EQ(root.NodeCount(), 0);
  root.AddCollection(zeta);
  root.AddCollection(p);
  // Sorting ignores case: "A" comes before "b", and "P" before "zeta".
  EXPECT_EQ(Outline(root), "P(A b(C)) zeta");
  auto m = AddCollection("m");
  root.AddCollection(m);
  EXPECT_EQ(ChildNames(root), QStringList({"m", "P", "zeta"}));

  // Given children are sorted too; the given array is left alone.
  std::vector<NodePtr> given = {std::make_shared<clsCollectionNode>(zeta, std::vector<NodePtr>{}),
                                std::make_shared<clsCollectionNode>(m, std::vector<NodePtr>{})};
  // A root node without a collection, built from given children.
  clsCollectionNode made(nullptr, given);
  EXPECT_EQ(ChildNames(made), QStringList({"m", "zeta"}));
  EXPECT_EQ(given[0]->oCollection(), zeta);
  // Only indexes 0 and 1 exist, so index 2 throws.
  EXPECT_THROW(made.Node(2), OutOfBoundsException);

  // A renamed collection keeps its place until the children are sorted again.
  m->setsName("zz");
  // A rename does not move the child; the next AddCollection re-sorts every child, giving n, P,
  // zeta, zz.
  EXPECT_EQ(ChildNames(root), QStringList({"zz", "P", "zeta"}));
  root.AddCollection(AddCollection("n"));
  EXPECT_EQ(ChildNames(root), QStringList({"n", "P", "zeta", "zz"}));
}

TEST_F(CollectionTreeTest, FindGivesThePathUpToTheStartAndRemoveTakesTheSubtree) {
  auto a = AddCollection("A");
  auto b = AddCollection("B", a);
  auto c = AddCollection("C", b);
  AddCollection("D", c);
  auto e = AddCollection("E");

  clsCollectionNode root(nullptr, {});
  root.AddCollection(a);
  root.AddCollection(e);

  std::vector<clsCollectionNode*> path;
  // Another object for the same record is the same collection.
  auto sought = std::make_shared<DataFile::DocumentCollection>();
  ASSERT_TRUE(sought->Load(c->ID()));
  // A separately loaded object for C's record is still found, so matching goes by record, not by
  // object.
  ASSERT_TRUE(root.FindCollectionNode(sought, path));
  // The path runs from C up through B and A to the root, four entries.
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[0]->oCollection()->sName(), "C");
  EXPECT_EQ(path[1]->oCollection()->sName(), "B");
  EXPECT_EQ(path[2]->oCollection()->sName(), "A");
  EXPECT_EQ(path[3], &root);

  // No collection: the root itself.
  path.clear();
  // A null collection matches a root whose own collection is null.
  EXPECT_TRUE(root.FindCollectionNode(nullptr, path));
  EXPECT_EQ(path, std::vector<clsCollectionNode*>({&root}));

  // Not found: the path stays as it was.
  path.clear();
  EXPECT_FALSE(root.FindCollectionNode(AddCollection("elsewhere"), path));
  EXPECT_TRUE(path.empty());

  // Called on node A with A's own collection, only descendants are searched, so nothing changes.
  root.Node(0)->RemoveCollection(a);
  EXPECT_EQ(Outline(root), "A(B(C(D))) E") << "a node never removes itself";
  root.RemoveCollection(AddCollection("no node"));
  EXPECT_EQ(Outline(root), "A(B(C(D))) E");
  // Removing B takes C and D with it.
  root.RemoveCollection(b);
  EXPECT_EQ(Outline(root), "A E");
  EXPECT_FALSE(root.FindCollectionNode(c, path));
}

TEST_F(CollectionTreeTest, UnsavedCollectionsMatchOnlyThemselves) {
  auto scholar = std::make_shared<DataFile::DocumentCollection>();
  scholar->setsName("Google Scholar");
  auto pubmed = std::make_shared<DataFile::DocumentCollection>();
  pubmed->setsName("PubMed");
  clsCollectionNode scholarRoot(scholar, {});

  std::vector<clsCollectionNode*> path;
  EXPECT_FALSE(scholarRoot.FindCollectionNode(pubmed, path));
  // Null does not match a root that holds a collection, and an unsaved collection matches only its
  // own object.
  EXPECT_FALSE(scholarRoot.FindCollectionNode(nullptr, path));
  EXPECT_TRUE(scholarRoot.FindCollectionNode(scholar, path));
}

TEST_F(CollectionTreeTest, StoredParentsInACycleEndTheWalk) {
  auto a = AddCollection("A");
  auto b = AddCollection("B", a);
  // Makes B the parent of A while A is B's parent; the read stops at the repeat instead of
  // looping, leaving A(B).
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("UPDATE tblCollection SET idParent=%1 WHERE id=%2").arg(b->ID()).arg(a->ID()));
  clsCollectionNode root(nullptr, {});
  root.AddCollection(a);
  EXPECT_EQ(Outline(root), "A(B)");
}

TEST_F(CollectionTreeTest, ADatabaseErrorLeavesTheChildrenUnchanged) {
  auto a = AddCollection("A");
  clsCollectionNode root(nullptr, {});
  root.AddCollection(a);
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DROP TABLE tblCollection");
  // The failed read throws and the existing child list stays as it was.
  EXPECT_THROW(root.AddCollection(a), ZNT_Database::DatabaseException);
  EXPECT_EQ(ChildNames(root), QStringList({"A"}));
}

}  // namespace
