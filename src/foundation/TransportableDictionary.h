#pragma once

#include <QMap>
#include <QString>

#include "foundation/TransportableItem.h"

// A map from a string key to a value, which may be absent (nullptr). Keys are
// matched exactly and enumerated in sorted order.
class TransportableDictionary final : public TransportableItem {
 public:
  static constexpr int32_t kTypeCode = kDictionary;

  TransportableDictionary() = default;
  // Reads a "dictionary" element: each child is an "item" holding a "key" and
  // the value's element; a later item with the same key wins. Raises
  // UnsupportedFormatException for an item without a key.
  explicit TransportableDictionary(const QDomNode& node);

  int Count() const { return static_cast<int>(pDict.size()); }
  bool HasKey(const QString& key) const { return pDict.contains(key); }
  // The key at a zero-based position of the enumeration order.
  QString Key(int position) const;
  // The value under the key, or nullptr when the key is missing or its value absent.
  TransportableItemPtr Value(const QString& key) const { return pDict.value(key); }
  // Adds the entry or replaces the one under the key; an absent value can be stored.
  void setValue(const QString& key, TransportableItemPtr item);

  // Entries whose value is absent are not written. Reading stores a value
  // that does not decode, or a file reference without a file, as absent.
  QDomElement AsXMLElement() const override;
  int32_t Type() const override { return kDictionary; }

 private:
  QMap<QString, TransportableItemPtr> pDict;
};
