#include "views/online/OnlineSources.h"

#include "sources/clsGoogleScholar.h"
#include "sources/clsPubMed.h"

namespace OnlineSources {

SourcePtr Create(const QString& name) {
  if (name == kPubMed) return std::make_shared<clsPubMed>();
  if (name == kGoogleScholar) return std::make_shared<clsGoogleScholar>();
  return nullptr;
}

}  // namespace OnlineSources
