#pragma once

#include <memory>
#include <set>
#include <vector>

namespace DataFile {
class DocumentCollection;
}

// One node of a collection tree held in memory: a collection record (none for
// a root that stands for no collection), its sub-collections' nodes in order
// of their names, and whether the user has expanded its row. Nodes never save
// or change their records. Main thread only.
class clsCollectionNode {
 public:
  using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;
  using NodePtr = std::shared_ptr<clsCollectionNode>;

  // A node for the collection whose children are the nodes, in name order.
  clsCollectionNode(CollectionPtr collection, const std::vector<NodePtr>& nodes);
  // A node for the collection with its whole subtree read from the library;
  // a sub-collection that is one of its own ancestors is passed over.
  static NodePtr Create(const CollectionPtr& collection);

  // Adds a child for the collection, with its whole subtree read from the
  // library, in name order. A database error leaves the children unchanged.
  void AddCollection(const CollectionPtr& collection);
  // Whether the collection's node lies in this subtree. On success the path
  // has been extended by the found node, its parent and so on up to this node.
  // The path points into the tree and is valid as long as its nodes.
  bool FindCollectionNode(const CollectionPtr& collection, std::vector<clsCollectionNode*>& path);
  // The child at the index, counted from 0; OutOfBoundsException outside.
  NodePtr Node(int index) const;
  int NodeCount() const;
  // Removes the collection's node, with its subtree, from below this node.
  void RemoveCollection(const CollectionPtr& collection);

  const CollectionPtr& oCollection() const { return m_oCollection; }

  bool bExpanded = false;

 private:
  // Whether the node stands for the collection (none matches only none).
  bool StandsFor(const CollectionPtr& collection) const;
  // The node of the collection with its sub-collections' nodes. A
  // sub-collection that is one of its own ancestors is passed over.
  static NodePtr CreateCollectionNode(const CollectionPtr& collection, std::set<int>& ancestors);
  static std::vector<NodePtr> SortNodes(const std::vector<NodePtr>& nodes);

  std::vector<NodePtr> m_aroNode;
  CollectionPtr m_oCollection;
};
