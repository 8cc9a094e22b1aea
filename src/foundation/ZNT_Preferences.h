#pragma once

#include <QString>

#include <cstdint>

// The application's preferences: booleans, integers and strings by key, kept
// in one value tree in memory and in an XML file in the user's configuration
// folder. A getter gives the caller's default for a missing key and for a key
// that holds a value of another kind. Main thread only.
namespace ZNT_Preferences {

// The application's preferences file, in Folder().
inline constexpr char kFileName[] = "org.sheafwell.Sheafwell.xml";

bool BooleanValue(const QString& key, bool defaultValue);
void setBooleanValue(const QString& key, bool value);

int32_t IntegerValue(const QString& key, int32_t defaultValue);
void setIntegerValue(const QString& key, int32_t value);

QString StringValue(const QString& key, const QString& defaultValue);
void setStringValue(const QString& key, const QString& value);

// Reads the named file of the preferences folder into the tree, replacing it
// whole. A missing file leaves the tree as it was. A file that cannot be read
// or holds no valid tree (damaged, truncated, not XML) leaves the store empty,
// so every key gives its default; it never raises.
void Load(const QString& fileName);

// Writes the tree to the named file of the preferences folder, replacing the
// file atomically. Writes nothing while there is no tree. Raises when the tree
// cannot be written (the old file then stays as it was).
void Save(const QString& fileName);

// Makes an empty tree when there is none.
void TestSetup();

// The user's preferences folder.
QString Folder();

}  // namespace ZNT_Preferences
