/*
 * Matches paths against a type's extensions in any letter case and builds its dialog filter. Pdf
 * builds its type once, as a function-local static, on the first call.
 */
#include "foundation/ImportFileTypes.h"

bool FileType::Matches(const QString& path) const {
  for (const QString& extension : Extensions) {
    // A suffix test only, so a bare ".pdf" matches as well.
    if (path.endsWith(extension, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString FileType::DialogFilter() const {
  QStringList patterns;
  for (const QString& extension : Extensions) {
    // The dialog matches letter case as it stands.
    patterns << QLatin1Char('*') + extension.toLower() << QLatin1Char('*') + extension.toUpper();
  }
  // An extension without letters gives the same pattern twice; for example, ".123" gives "*.123"
  // in both cases.
  patterns.removeDuplicates();
  return patterns.join(QLatin1Char(' '));
}

namespace ImportFileTypes {

const FileType& Pdf() {
  static const FileType pdf{QStringLiteral("application/pdf"), {QStringLiteral(".pdf")},
                            QStringLiteral("PDF"), QStringLiteral("prvw")};
  return pdf;
}

}  // namespace ImportFileTypes
