/*
 * Loads the authors that Author::List gives for the condition bSearch=0, ordered by sLastname,
 * into the list's records.
 */
#include "library/clsAuthorList.h"

#include "database/Author.h"

void clsAuthorList::LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) {
  for (auto& author : DataFile::Author::List(QStringLiteral("bSearch=0"), QStringLiteral("sLastname"))) {
    records.push_back(std::move(author));
  }
}
