// The reading of a saved window placement, apart from the form helpers' windows so it can be
// checked on its own.

#include "uHBXC_SForm.h"

#include "platform/numtext.h"

#include <QtCore/QStringList>
#include <limits>

bool TsForm::ParseFormSize(const QString& s, QRect& r) {
    const QStringList p = s.split(u',');
    if (p.size() != 4)
        return false;
    int64_t v[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int32_t> n = plat::ReadInt32(p.at(i));
        if (!n)
            return false;
        v[i] = *n;
    }
    // Width and height in 64 bits: a stored rectangle wider or higher than an int holds is
    // refused rather than wrapped.
    const int64_t w = v[2] - v[0], h = v[3] - v[1];
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (w <= 0 || h <= 0 || w > kMax || h > kMax)
        return false;
    r = QRect(int(v[0]), int(v[1]), int(w), int(h));
    return true;
}
