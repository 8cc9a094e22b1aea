/*
 * Keeps an ordered vector of shared values. Reading from XML and writing back each hold a
 * NestingGuard, so nested arrays and dictionaries count toward the depth bound. Entries are
 * decoded through DecodeEntry, and every indexed access checks its index first.
 */
#include "foundation/TransportableArray.h"

#include "foundation/Exceptions.h"
#include "foundation/TransportManager.h"
#include "foundation/TransportableScalar.h"

TransportableArray::TransportableArray(const QDomNode& node) {
  // Held for the whole loop, so containers decoded as entries count one level deeper.
  const TransportManager::NestingGuard level;
  for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
    if (TransportManager::IsLayoutNode(child)) continue;
    // Dropped entries close up the list, so the position of an entry can differ from its position
    // among the file's elements.
    if (TransportableItemPtr item = TransportManager::DecodeEntry(child)) Values.push_back(std::move(item));
  }
}

void TransportableArray::Append(TransportableItemPtr item) { Values.push_back(std::move(item)); }

void TransportableArray::CheckIndex(int index) const {
  // On an empty array, every index raises.
  if (index < 0 || index >= Count()) {
    throw OutOfBoundsException(
        QStringLiteral("Index %1 is outside the array of %2 entries").arg(index).arg(Count()));
  }
}

TransportableItemPtr TransportableArray::Item(int index) const {
  CheckIndex(index);
  return Values[index];
}

void TransportableArray::setItem(int index, TransportableItemPtr item) {
  CheckIndex(index);
  Values[index] = std::move(item);
}

void TransportableArray::Remove(int index) {
  CheckIndex(index);
  Values.erase(Values.begin() + index);
}

bool TransportableArray::HasString(const QString& text) const {
  for (const auto& item : Values) {
    // Absent entries are passed over. The cast is sound only because Type() was checked first.
    if (item && item->Type() == kString &&
        static_cast<const TransportableString&>(*item).Value == text) {
      return true;
    }
  }
  return false;
}

QDomElement TransportableArray::AsXMLElement() const {
  const TransportManager::NestingGuard level;
  QDomElement element = TransportManager::NewXMLElement(QStringLiteral("array"));
  for (const auto& item : Values) {
    // Raises at the first absent entry; the elements built so far are discarded with the partial
    // array element.
    if (!item) throw NilObjectException(QStringLiteral("An array entry is absent"));
    element.appendChild(item->AsXMLElement());
  }
  return element;
}
