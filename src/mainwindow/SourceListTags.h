#pragma once

#include <QVariant>

#include <memory>

#include "database/DocumentCollection.h"
#include "library/clsCollectionNode.h"

// The values the source list keeps with its rows (a row's collection node)
// and with the items of its contextual menu (a collection).
Q_DECLARE_METATYPE(std::shared_ptr<clsCollectionNode>)
Q_DECLARE_METATYPE(std::shared_ptr<DataFile::DocumentCollection>)

namespace SourceListTags {

// Record equality of collections: the same object, or stored records of the
// same class with the same id; none equals only none.
inline bool SameCollection(const std::shared_ptr<DataFile::DocumentCollection>& a,
                           const std::shared_ptr<DataFile::DocumentCollection>& b) {
  if (!a || !b) return !a && !b;
  return a->Operator_Compare(b.get()) == 0;
}

}  // namespace SourceListTags
