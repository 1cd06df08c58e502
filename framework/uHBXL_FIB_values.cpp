// Values of fetched rows and of statement parameters, timestamps and identifiers.

#include "uHBXL_FIB.h"

#include <QtCore/QRegularExpression>

#include <cmath>

// The pattern is compiled on the first call and kept for later ones. An empty name, or one that
// starts with a digit or an underscore, does not match.
bool FIB_IsSafeIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

// NaN and the infinities are taken as day 0, 1899-12-30, so the decoding gets a finite number.
QDateTime FIB_ToTimestamp(TDateTime dt) {
    if (!std::isfinite(dt))
        dt = 0;
    int y, m, d, h, n, s, ms;
    plat::DecodeDateTime(dt, y, m, d, h, n, s, ms);
    // The timestamp column has no zone: bind the wall-clock fields as they are.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC);
}

// The fields are read as the timestamp shows them, with no zone conversion, so they mirror
// FIB_ToTimestamp. An invalid timestamp gives 0, the same number as midnight of 1899-12-30.
TDateTime FIB_FromTimestamp(const QDateTime& ts) {
    if (!ts.isValid())
        return 0;
    const QDate d = ts.date();
    const QTime t = ts.time();
    return plat::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                                t.msec());
}

// The column text is spliced in as given, so it must already be valid SQL. A column holding
// 1900-01-01 12:00 reads as 2.5.
QString FIB_DateTimeSql(const QString& column) {
    // The difference of two timestamps is in days, wall clock against wall clock, as TDateTime.
    return QStringLiteral("cast(") + column +
           QStringLiteral(" - timestamp '1899-12-30 00:00:00' as double precision)");
}

// ---------------------------------------------------------------------------------------------
// TFIBValue, TFIBParam

bool TFIBValue::IsNull() const {
    return !v_.isValid() || v_.isNull();
}

// Text must be a whole number once trimmed: " 12 " gives 12, while "12.5" does not parse and gives
// 0.
int64_t TFIBValue::AsInt64() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(v_.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray()).trimmed().toLongLong();
    case QMetaType::QString:
        return v_.toString().trimmed().toLongLong();
    case QMetaType::Bool:
        return v_.toBool() ? 1 : 0;
    default:
        return v_.toLongLong();
    }
}

int32_t TFIBValue::AsInteger() const {
    return int32_t(AsInt64());
}

// Text is read with a point as the decimal sign whatever the locale; text that does not parse
// gives 0.
double TFIBValue::AsFloat() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray()).trimmed().toDouble();
    case QMetaType::QString:
        return v_.toString().trimmed().toDouble();
    default:
        return v_.toDouble();
    }
}

QString TFIBValue::AsString() const {
    if (IsNull())
        return QString();
    switch (v_.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(v_.toByteArray());
    case QMetaType::QDateTime:
        return v_.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v_.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        // Fifteen significant digits hide the binary error: 0.1 + 0.2 is written as 0.3.
        return QString::number(v_.toDouble(), 'g', 15);
    default:
        return v_.toString();
    }
}

// A double is taken as a day count already, which is what a FIB_DateTimeSql column yields. Text
// and integers are not converted and give 0.
TDateTime TFIBValue::AsDateTime() const {
    if (IsNull())
        return 0;
    switch (v_.typeId()) {
    case QMetaType::QDateTime:
        return FIB_FromTimestamp(v_.toDateTime());
    case QMetaType::QDate: {
        const QDate d = v_.toDate();
        return d.isValid() ? plat::EncodeDate(d.year(), d.month(), d.day()) : 0;
    }
    case QMetaType::Double:
        return v_.toDouble();
    default:
        return 0;
    }
}

// Text is encoded as UTF-8, the reverse of what AsString does with bytes.
QByteArray TFIBValue::AsBytes() const {
    if (IsNull())
        return QByteArray();
    if (v_.typeId() == QMetaType::QString)
        return v_.toString().toUtf8();
    return v_.toByteArray();
}

bool TFIBValue::AsBoolean() const {
    return AsInt64() != 0;
}

// The time of day is dropped: 2.75 is bound as the date 1900-01-01.
void TFIBParam::SetDate(TDateTime v) {
    const QDateTime ts = FIB_ToTimestamp(v);
    v_ = QVariant(ts.date());
}
