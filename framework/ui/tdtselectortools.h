#pragma once
// One-line HTML captions of the date-range selector: the range, this year, this month, this
// week, one month, last or next year. One global instance, DtStTool.

#include "platform/tdatetime.h"

#include <QtCore/QString>

class TDTSelectorTools {
public:
    TDTSelectorTools();

    QString sind; // the indent tag
    QString sRok;

    QString sico(bool date_only) const;
    QString caption_dt(bool date_only, TDateTime startdt, TDateTime stopdt) const;
    QString caption_rok(bool date_only) const;
    QString caption_bmc(bool date_only) const;
    QString caption_bweek(bool date_only) const;
    QString caption_mc(bool date_only, int nr, TDateTime sdt) const;
    QString caption_roknp(bool date_only, bool nr, TDateTime sdt) const;
};

extern TDTSelectorTools DtStTool;
