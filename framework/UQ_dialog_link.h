#pragma once
// The four value dialogs the editor fields ask for when their button is pressed. The dialog
// toolkit of a windowed program fills them in; without it they stay empty and the fields keep
// their values. Main thread only.

#include <QtCore/QString>

using TFGetInteger = int (*)(const QString& caption, int lower, int upper, int start);
using TFGetFloat = double (*)(const QString& caption, double lower, double upper, double start);
using TFGetDate = double (*)(const QString& caption, double date);
using TFGetDateTime = double (*)(const QString& caption, double dateTime);

inline TFGetInteger fget_integer_pointer = nullptr;
inline TFGetFloat fget_float_pointer = nullptr;
inline TFGetDate fget_date_pointer = nullptr;
inline TFGetDateTime fget_datetime_pointer = nullptr;
