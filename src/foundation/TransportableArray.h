#pragma once

#include <QString>

#include <vector>

#include "foundation/TransportableItem.h"

// An ordered, zero-based list of values; an entry may be absent (nullptr).
// An index outside 0 to Count() - 1 raises OutOfBoundsException.
class TransportableArray final : public TransportableItem {
 public:
  static constexpr int32_t kTypeCode = kArray;

  TransportableArray() = default;
  // Reads an "array" element: every child element, in order, is one entry;
  // one of a kind this version does not know, or a file reference without a
  // file, is left out.
  explicit TransportableArray(const QDomNode& node);

  void Append(TransportableItemPtr item);
  int Count() const { return static_cast<int>(Values.size()); }
  TransportableItemPtr Item(int index) const;
  void setItem(int index, TransportableItemPtr item);
  void Remove(int index);
  // Whether a string entry holds exactly this text.
  bool HasString(const QString& text) const;

  // Raises NilObjectException when an entry is absent.
  QDomElement AsXMLElement() const override;
  int32_t Type() const override { return kArray; }

 private:
  void CheckIndex(int index) const;

  std::vector<TransportableItemPtr> Values;
};
