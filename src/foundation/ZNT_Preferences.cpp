/*
 * Keeps every preference in one TransportableDictionary held by a file-scope pointer, which
 * TestSetup creates empty on the first get or set. The typed getters and setters go through the
 * Get and Set templates, which look up the key and check the stored item's type code. Load parses
 * an XML file from the configuration folder into a new tree through TransportManager and replaces
 * the pointer. Save serializes the tree and writes it through AtomicFile. Values set before a Load
 * that finds its file are lost, because Load replaces the tree whole.
 */
#include "foundation/ZNT_Preferences.h"

#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <memory>

#include "foundation/AtomicFile.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationLog.h"
#include "foundation/TransportManager.h"
#include "foundation/TransportableDictionary.h"
#include "foundation/TransportableScalar.h"

namespace ZNT_Preferences {
namespace {

std::shared_ptr<TransportableDictionary> MyDict;

template <typename T>
typename T::ValueType Get(const QString& key, typename T::ValueType defaultValue) {
  TestSetup();
  const TransportableItemPtr item = MyDict->Value(key);
  // A key stored as an integer and read with BooleanValue gives the default, not a converted
  // value.
  if (item && item->Type() == T::kTypeCode) return static_cast<const T&>(*item).Value;
  return defaultValue;
}

template <typename T>
void Set(const QString& key, typename T::ValueType value) {
  TestSetup();
  // Replaces whatever the key held before, of any kind.
  MyDict->setValue(key, std::make_shared<T>(std::move(value)));
}

QString PathOf(const QString& fileName) { return Folder() + QLatin1Char('/') + fileName; }

std::shared_ptr<TransportableDictionary> ReadTree(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw IOException(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
  }
  const QByteArray text = file.readAll();
  const TransportableItemPtr item =
      TransportManager::DecodeTransportableItem(TransportManager::ParseXML(text));
  // A root that is not a dictionary casts to null, and the store then reads as empty until
  // TestSetup makes a new tree.
  return std::dynamic_pointer_cast<TransportableDictionary>(item);
}

}  // namespace

void TestSetup() {
  if (!MyDict) MyDict = std::make_shared<TransportableDictionary>();
}

bool BooleanValue(const QString& key, bool defaultValue) {
  return Get<TransportableBoolean>(key, defaultValue);
}
void setBooleanValue(const QString& key, bool value) { Set<TransportableBoolean>(key, value); }

int32_t IntegerValue(const QString& key, int32_t defaultValue) {
  return Get<TransportableInteger>(key, defaultValue);
}
void setIntegerValue(const QString& key, int32_t value) { Set<TransportableInteger>(key, value); }

QString StringValue(const QString& key, const QString& defaultValue) {
  return Get<TransportableString>(key, defaultValue);
}
void setStringValue(const QString& key, const QString& value) { Set<TransportableString>(key, value); }

void Load(const QString& fileName) {
  const QString path = PathOf(fileName);
  // With no file to read, any values set so far are kept.
  if (!QFile::exists(path)) return;
  try {
    MyDict = ReadTree(path);
  } catch (const RuntimeException& e) {
    // A damaged file must not stop the program: start from an empty store.
    MyDict.reset();
    qCWarning(lcFoundation, "Preferences file \"%s\" ignored: %s", qPrintable(path),
              qPrintable(e.Message()));
  }
}

void Save(const QString& fileName) {
  // Nothing was ever set or loaded, so an existing file is left alone.
  if (!MyDict) return;
  const QByteArray text = TransportManager::Save(*MyDict).toUtf8();
  AtomicFile::Write(PathOf(fileName), text);
}

QString Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

}  // namespace ZNT_Preferences
