#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "database/ActiveRecord.h"

namespace DataFile {

class Document;

// A person named as an author of documents (tblAuthor). Search authors
// (bSearch) come from online search results and link only search documents.
class Author : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  const QString& sFirstname() const { return sFirstname_; }
  void setsFirstname(const QString& value) { sFirstname_ = value; }
  const QString& sLastname() const { return sLastname_; }
  void setsLastname(const QString& value) { sLastname_ = value; }
  const QString& sInitials() const { return sInitials_; }
  void setsInitials(const QString& value) { sInitials_ = value; }
  const QString& sAffiliation() const { return sAffiliation_; }
  void setsAffiliation(const QString& value) { sAffiliation_ = value; }
  const QString& sEmail() const { return sEmail_; }
  void setsEmail(const QString& value) { sEmail_ = value; }
  const QString& sHomepageURL() const { return sHomepageURL_; }
  void setsHomepageURL(const QString& value) { sHomepageURL_ = value; }
  bool bFlag() const { return bFlag_; }
  void setbFlag(bool value) { bFlag_ = value; }
  bool bSearch() const { return bSearch_; }
  void setbSearch(bool value) { bSearch_ = value; }
  bool bColleague() const { return bColleague_; }
  void setbColleague(bool value) { bColleague_ = value; }
  bool bCompetitor() const { return bCompetitor_; }
  void setbCompetitor(bool value) { bCompetitor_ = value; }
  bool bCoworker() const { return bCoworker_; }
  void setbCoworker(bool value) { bCoworker_ = value; }
  bool bFriend() const { return bFriend_; }
  void setbFriend(bool value) { bFriend_ = value; }

  // Documents outside the trash that link this author.
  virtual int DocumentCount();
  virtual std::vector<std::shared_ptr<Document>> Documents();
  // "First Last" and "Last, First", with the separator even when a part is empty.
  virtual QString FullName() const;
  virtual QString FullNameLastFirst() const;
  // True once Delete has run on this object.
  virtual bool IsDeleted() const { return m_bDeleted; }

  static std::vector<std::shared_ptr<Author>> List(const QString& where, const QString& order);
  // The library author with exactly these three texts, or nullptr.
  static std::shared_ptr<Author> LookupByName(const QString& first, const QString& last,
                                              const QString& initials);
  // Splits a typed or downloaded name into first name, last name and initials.
  // "Last, Given Names" or "Given Names Last"; initials are appended to.
  // A name without any word leaves all three as they were.
  static void ParseName(QString full, QString& first, QString& last, QString& initials);

 protected:
  void AfterDelete() override;

 private:
  // The words of the text; blanks, commas and full stops separate them.
  static QStringList SplitTerms(const QString& text);

  int m_id = 0;
  QString sFirstname_;
  QString sLastname_;
  QString sInitials_;
  QString sAffiliation_;
  QString sEmail_;
  QString sHomepageURL_;
  bool bFlag_ = false;
  bool bSearch_ = false;
  bool bColleague_ = false;
  bool bCompetitor_ = false;
  bool bCoworker_ = false;
  bool bFriend_ = false;
  bool m_bDeleted = false;
};

}  // namespace DataFile
