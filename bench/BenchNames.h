// Names of a real library's journals and authors, for the benchmarks'
// libraries: some begin beyond ASCII, in several scripts.
#pragma once

#include <QString>

#include <iterator>

namespace bench {

inline const char* const kJournalNames[] = {
    "Journal of Applied Physiology", "Études rurales", "Annals of Botany", "Ärzteblatt Sachsen",
    "Physical Review Letters", "Żywienie Człowieka i Metabolizm", "Cell Reports", "Вестник биологии",
    "Nature Communications", "Ψυχολογία", "Revista Española de Cardiología", "日本生理学雑誌",
};
inline const char* const kFamilyNames[] = {"Smith",  "Müller", "García", "Łukasiewicz", "Nakamura", "Øster",
                                           "Ivanova", "Šimek",  "Brown",  "Núñez",       "Chen",     "Ólafsson"};

// The name of the journal of that number (from 0): one of the names above,
// and a number that tells it from the others of that name.
inline QString JournalName(int journal) {
  const int names = int(std::size(kJournalNames));
  return QStringLiteral("%1 %2").arg(QString::fromUtf8(kJournalNames[journal % names])).arg(journal / names);
}

// The family name of the author of that number (from 0), as JournalName.
inline QString FamilyName(int author) {
  const int names = int(std::size(kFamilyNames));
  return QStringLiteral("%1%2").arg(QString::fromUtf8(kFamilyNames[author % names])).arg(author / names);
}

}  // namespace bench
