/*
 * Stores entries in a QMap keyed by string, so they are enumerated in sorted key order. The
 * constructor reads item, key and value triples through DecodeEntry. AsXMLElement writes back only
 * entries with a value, so keys stored with nullptr vanish on a round trip. Both hold a
 * NestingGuard, which counts the dictionary toward the depth bound.
 */
#include "foundation/TransportableDictionary.h"

#include "foundation/Exceptions.h"
#include "foundation/TransportManager.h"

TransportableDictionary::TransportableDictionary(const QDomNode& node) {
  const TransportManager::NestingGuard level;
  for (QDomNode item = node.firstChild(); !item.isNull(); item = item.nextSibling()) {
    if (TransportManager::IsLayoutNode(item)) continue;
    QDomNode keyElement;
    QDomNode valueElement;
    // Any child other than "key" is taken as the value. With several, the last one wins, and a
    // second "key" likewise replaces the first.
    for (QDomNode child = item.firstChild(); !child.isNull(); child = child.nextSibling()) {
      if (TransportManager::IsLayoutNode(child)) continue;
      if (child.nodeName() == QLatin1String("key")) {
        keyElement = child;
      } else {
        valueElement = child;
      }
    }
    if (keyElement.isNull()) {
      throw UnsupportedFormatException(QStringLiteral("A dictionary item has no key"));
    }
    // A key element without text is the empty key, which the writer writes that way.
    const QString key = keyElement.firstChild().nodeValue();
    // An item with a key and no value element is stored as nullptr: HasKey is true for it, but it
    // is not written back.
    pDict.insert(key, valueElement.isNull() ? nullptr : TransportManager::DecodeEntry(valueElement));
  }
}

QString TransportableDictionary::Key(int position) const {
  if (position < 0 || position >= Count()) {
    throw OutOfBoundsException(
        QStringLiteral("Position %1 is outside the dictionary of %2 keys").arg(position).arg(Count()));
  }
  // Walks the map from its start, so position n takes n steps. The order is QMap's order of keys
  // under QString's operator<.
  return std::next(pDict.cbegin(), position).key();
}

void TransportableDictionary::setValue(const QString& key, TransportableItemPtr item) {
  pDict.insert(key, std::move(item));
}

QDomElement TransportableDictionary::AsXMLElement() const {
  const TransportManager::NestingGuard level;
  QDomElement element = TransportManager::NewXMLElement(QStringLiteral("dictionary"));
  for (auto it = pDict.cbegin(); it != pDict.cend(); ++it) {
    // Absent values are skipped rather than written as empty items.
    if (!it.value()) continue;
    const QDomElement value = it.value()->AsXMLElement();
    QDomElement item = TransportManager::NewXMLElement(QStringLiteral("item"));
    QDomElement key = TransportManager::NewXMLElement(QStringLiteral("key"));
    key.appendChild(TransportManager::NewXMLText(it.key()));
    item.appendChild(key);
    item.appendChild(value);
    element.appendChild(item);
  }
  return element;
}
