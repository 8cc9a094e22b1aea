/*
 * Builds a tree of nodes over collections and their sub-collections, each node's children sorted
 * by name, ignoring case; a node without a collection stands only for a null collection. Create
 * builds a subtree recursively, skipping any sub-collection already on the path above it.
 * AddCollection and RemoveCollection change the tree in place, and FindCollectionNode gives the
 * path from a match up to the node it was called on.
 */
#include "library/clsCollectionNode.h"

#include <algorithm>

#include "database/DocumentCollection.h"
#include "foundation/Exceptions.h"

clsCollectionNode::clsCollectionNode(CollectionPtr collection, const std::vector<NodePtr>& nodes)
    : m_aroNode(SortNodes(nodes)), m_oCollection(std::move(collection)) {}

void clsCollectionNode::AddCollection(const CollectionPtr& collection) {
  std::set<int> ancestors;
  // Only this node's own collection counts as an ancestor, so the new subtree is cut only where it
  // leads back to this node.
  if (m_oCollection) ancestors.insert(m_oCollection->ID());
  std::vector<NodePtr> nodes = m_aroNode;
  nodes.push_back(CreateCollectionNode(collection, ancestors));
  m_aroNode = SortNodes(nodes);
}

clsCollectionNode::NodePtr clsCollectionNode::Create(const CollectionPtr& collection) {
  std::set<int> ancestors;
  return CreateCollectionNode(collection, ancestors);
}

clsCollectionNode::NodePtr clsCollectionNode::CreateCollectionNode(const CollectionPtr& collection,
                                                                   std::set<int>& ancestors) {
  const int id = collection->ID();
  // The insert fails only when the id is already an ancestor, as in AddCollection on the node's
  // own collection; the id then stays in the set for its first holder.
  const bool entered = ancestors.insert(id).second;
  std::vector<NodePtr> children;
  for (const CollectionPtr& sub : collection->SubCollections()) {
    if (ancestors.contains(sub->ID())) continue;  // a cycle in the stored parents
    children.push_back(CreateCollectionNode(sub, ancestors));
  }
  if (entered) ancestors.erase(id);
  return std::make_shared<clsCollectionNode>(collection, children);
}

bool clsCollectionNode::StandsFor(const CollectionPtr& collection) const {
  if (!m_oCollection) return !collection;
  return collection && m_oCollection->Operator_Compare(collection.get()) == 0;
}

bool clsCollectionNode::FindCollectionNode(const CollectionPtr& collection,
                                           std::vector<clsCollectionNode*>& path) {
  bool found = StandsFor(collection);
  for (size_t i = 0; !found && i < m_aroNode.size(); ++i) {
    found = m_aroNode[i]->FindCollectionNode(collection, path);
  }
  // The path fills from the match upward, so path.back() is the node this was called on.
  if (found) path.push_back(this);
  return found;
}

clsCollectionNode::NodePtr clsCollectionNode::Node(int index) const {
  if (index < 0 || index >= NodeCount()) {
    throw OutOfBoundsException(QStringLiteral("Collection node index %1 out of bounds").arg(index));
  }
  return m_aroNode[static_cast<size_t>(index)];
}

int clsCollectionNode::NodeCount() const { return static_cast<int>(m_aroNode.size()); }

void clsCollectionNode::RemoveCollection(const CollectionPtr& collection) {
  for (auto it = m_aroNode.begin(); it != m_aroNode.end(); ++it) {
    if ((*it)->StandsFor(collection)) {
      // Only the first match in depth-first order goes, and the return is needed because erase
      // invalidates the iterator.
      m_aroNode.erase(it);
      return;
    }
    (*it)->RemoveCollection(collection);
  }
}

std::vector<clsCollectionNode::NodePtr> clsCollectionNode::SortNodes(const std::vector<NodePtr>& nodes) {
  std::vector<NodePtr> sorted = nodes;
  auto name = [](const NodePtr& node) {
    return node->m_oCollection ? node->m_oCollection->sName() : QString();
  };
  // A stable sort keeps nodes with equal names in the order they were given.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const NodePtr& a, const NodePtr& b) {
    return name(a).compare(name(b), Qt::CaseInsensitive) < 0;
  });
  return sorted;
}
