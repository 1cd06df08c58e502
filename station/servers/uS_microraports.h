#pragma once
// Micro-reports: a machine's figures of its current shift or current order, as the plain-text
// sections of the summary mails and as the numbers stored with every event row. Every
// operation first rebuilds the machine's runtime model, so it reports the figures of the moment.

#include "uS_DB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class TMicroRaports {
public:
    // The end-of-shift section of machine m (range 1) appended to list.
    static void ForEndShift(int m, QStringList& list);
    // The end-of-order section of machine m (range 2) appended to list.
    static void ForEndTask(int m, QStringList& list);
    // The event snapshot: the order's range while the machine has an order, else the shift's.
    // False (r untouched) for a machine outside 1..512 or before the model exists.
    static bool ForEv(int m, tMicroraportRec& r);
    // Three lines (carriage returns between them) about the current order; addName is kept
    // for callers and changes nothing.
    static void ForTaskX(int m, bool addName, QString& result);
};

// What the event writer installs: the micro-reports above.
class TMicroRaportsEv final : public IEvMicroReport {
public:
    bool ForEv(int nrsv, tMicroraportRec& r) override { return TMicroRaports::ForEv(nrsv, r); }
};
