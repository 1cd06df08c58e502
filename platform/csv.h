#pragma once
// CSV records as spreadsheet programs and RFC 4180 readers take them: a field with a comma, a
// quote or a line break is quoted, its quotes doubled, and every line break inside it (CR LF,
// LF, or a lone CR as event texts carry them) is written CR LF; a reader shows a lone CR as no
// break at all and joins the lines.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace plat {

QString CsvField(const QString& s);
// The fields joined by commas, ended by CR LF.
QString CsvRecord(const QStringList& fields);

} // namespace plat
