// libFuzzer target for a saved window placement ("FormSize", left,top,right,bottom): any text
// is read or refused without a crash, an overread or a signed overflow; a refused one leaves the
// rectangle as it was; one read has a width and a height, its right and bottom edges fit an
// int, and the text written from it the way a placement is saved reads back the same.

#include "fuzz_require.h"
#include "uHBXC_SForm.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

void Placement(const QString& text) {
    const QRect before(3, 4, 5, 6);
    QRect r = before;
    if (!TsForm::ParseFormSize(text, r)) {
        Require(r == before);
        return;
    }
    Require(r.width() > 0 && r.height() > 0);
    const int64_t right = int64_t(r.left()) + r.width(), bottom = int64_t(r.top()) + r.height();
    Require(right <= std::numeric_limits<int>::max() && bottom <= std::numeric_limits<int>::max());
    QRect again;
    Require(TsForm::ParseFormSize(
                QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(right).arg(bottom),
                again) &&
            again == r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Placement(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The first 16 bytes as four 32-bit values written as a placement, so edges far apart are
    // tried as often as near ones.
    if (size >= 16) {
        int32_t v[4];
        std::memcpy(v, data, sizeof v);
        Placement(QStringLiteral("%1,%2,%3,%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
    }
    return 0;
}
