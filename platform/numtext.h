#pragma once
// Numbers read from outside the program (files, the clipboard): strict and the same whatever
// the locale. Blanks around the text are ignored; any other character that is not part of
// the number (a NUL, a letter, a blank inside, a second sign) makes the text no number, where
// QString's conversions stop at a NUL and still report success. "inf", "nan" and values past
// the type's range are no numbers either, so what these give is always finite. An empty text
// is no number: callers that read it as 0 say so themselves.

#include <QtCore/QStringView>
#include <cstdint>
#include <optional>

namespace plat {

// [sign] decimal digits, within the 32-bit range.
std::optional<int32_t> ReadInt32(QStringView text);
// [sign] digits [. [digits]] or [sign] . digits, then [e|E [sign] digits]; "." is the only
// decimal separator. A value too small for a double reads 0.
std::optional<double> ReadDouble(QStringView text);
// ReadDouble within the range of a 32-bit float.
std::optional<float> ReadSingle(QStringView text);
// "$" and hexadecimal digits (either case) right after it, the Pascal form of a 32-bit value
// ("$FF00000F"), within 0..FFFFFFFF; no sign and no blank between "$" and the digits.
std::optional<uint32_t> ReadDollarHex32(QStringView text);

} // namespace plat
