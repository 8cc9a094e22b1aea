/*
 * Wraps a record in a QVariant row tag as a shared pointer, so the row keeps the record alive. A
 * null record gives an empty tag; reading an empty tag gives nullptr, and Document also gives
 * nullptr for a record that is not a document.
 */
#pragma once

#include <QVariant>

#include <memory>

#include "database/Document.h"
#include "database/ZNT_ActiveRecordBase.h"

// The records that list rows keep in their tags.
namespace RecordTag {

inline QVariant Of(const std::shared_ptr<ZNT_ActiveRecord::Base>& record) {
  return record ? QVariant::fromValue(record) : QVariant();
}

inline std::shared_ptr<ZNT_ActiveRecord::Base> Record(const QVariant& tag) {
  return tag.value<std::shared_ptr<ZNT_ActiveRecord::Base>>();
}

inline std::shared_ptr<DataFile::Document> Document(const QVariant& tag) {
  return std::dynamic_pointer_cast<DataFile::Document>(Record(tag));
}

}  // namespace RecordTag
