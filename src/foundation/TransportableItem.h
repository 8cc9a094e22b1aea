#pragma once

#include <QDomElement>

#include <cstdint>
#include <memory>

// A typed value of the XML value tree: a string, integer, double, boolean,
// array, dictionary, colour or file reference. Values are shared by reference;
// an absent value is a null pointer.
class TransportableItem {
 public:
  // The type codes that Type() returns.
  enum : int32_t {
    kString = 1,
    kInteger = 2,
    kDouble = 3,
    kBoolean = 4,
    kArray = 5,
    kDictionary = 6,
    kColor = 7,
    kFile = 8,
  };

  virtual ~TransportableItem() = default;

  // A new element that represents the value (with its entries, for a container).
  virtual QDomElement AsXMLElement() const = 0;
  virtual int32_t Type() const = 0;
};

using TransportableItemPtr = std::shared_ptr<TransportableItem>;
