#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "database/ActiveRecord.h"

namespace DataFile {

class Document;

// A journal (tblJournal). Search journals (bSearch) belong to online search
// results and are never listed or found by name.
class Journal : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  const QString& sName() const { return sName_; }
  void setsName(const QString& value) { sName_ = value; }
  const QString& sAbbreviation() const { return sAbbreviation_; }
  void setsAbbreviation(const QString& value) { sAbbreviation_ = value; }
  int iRating() const { return iRating_; }
  void setiRating(int value) { iRating_ = value; }
  bool bFlag() const { return bFlag_; }
  void setbFlag(bool value) { bFlag_ = value; }
  bool bSearch() const { return bSearch_; }
  void setbSearch(bool value) { bSearch_ = value; }

  // The journal's documents outside the trash.
  virtual int DocumentCount();
  virtual std::vector<std::shared_ptr<Document>> Documents();

  static std::vector<std::shared_ptr<Journal>> List(const QString& where, const QString& order);
  // The library journal with exactly this name, or nullptr.
  static std::shared_ptr<Journal> LookupByName(const QString& name);

 private:
  int m_id = 0;
  QString sName_;
  QString sAbbreviation_;
  int iRating_ = 0;
  bool bFlag_ = false;
  bool bSearch_ = false;
};

}  // namespace DataFile
