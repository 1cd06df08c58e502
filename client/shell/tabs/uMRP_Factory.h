#pragma once
// The facade of the report windows as far as the dashboard tabs open them. The report host is
// not part of this program yet: the entry records its call (and logs it). One global instance,
// MRP_Factory.

#include <QtCore/QStringList>

class TMRP_Factory {
public:
    // "hostSV 7", in call order.
    QStringList calls;

    void hostSV(int nrsv);
};

extern TMRP_Factory MRP_Factory;
