#pragma once
// Colours written as text in settings and style texts: a name of the platform's cl set
// (clRed, CLRED), a decimal value or a "$" hexadecimal value, as the writers of those texts
// put them.

#include "uHBXL.h"

#include <QtCore/QString>

// False when the text is none of those forms (a NUL, a blank inside, a value past 32 bits);
// out is then left as it was.
bool HBX_StringToColor(const QString& s, TColor& out);
