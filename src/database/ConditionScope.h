#pragma once

#include <QString>
#include <QStringList>

namespace DataFile {

// Whether an SQL condition, the WHERE text of a query, reads the table that
// query knows as `alias` (or by its name, `table`): through a name qualified
// with either, wherever no sub-query around it gives one of its own tables
// that name, or through one of the table's `columns` unqualified outside
// every sub-query. Names are compared without regard to letter case; string
// literals, quoted names used as text, parameters and comments read nothing.
//
// It is read from the text alone, without the schema: an unqualified column
// inside a sub-query counts as that sub-query's own, so a caller whose
// statement then fails to prepare should try again with the table.
bool ConditionReadsTable(const QString& condition, const QString& table, const QString& alias,
                         const QStringList& columns);

}  // namespace DataFile
