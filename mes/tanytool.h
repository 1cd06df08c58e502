#pragma once
// Small look-ups screens share: defect names by id and the short date-time text of lists.

#include "platform/tdatetime.h"

#include <QtCore/QString>

class TanyTool {
public:
    // The name of the first used defect definition with that id; empty when none.
    QString getKBNameById(int id) const;
    // The time alone for today, "jutro" / "wczoraj" and the time for tomorrow and yesterday,
    // else date, weekday and time; with tsec the time passed since t in brackets.
    QString DT(bool tsec, TDateTime t) const;
};
