#pragma once
// Windows-1250 conversion for the few places where bytes leave the process in the old 8-bit
// form (fixed records, shared memory, files described as 8-bit). Characters with no
// Windows-1250 form become '?'.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace plat {

QByteArray ToCp1250(const QString& s);
QString FromCp1250(const QByteArray& bytes);
// True when the bytes are valid UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

} // namespace plat
