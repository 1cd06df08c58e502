// libFuzzer target for the structure-update scripts: any text is cut into blocks without a
// crash or an overread; every SQL line before the 201st header lands in exactly one block, in
// order, and nothing else does; a block is in use exactly when it holds SQL; and a script read
// into blocks that held another one leaves nothing of the other.

#include "fuzz_require.h"
#include "uHBX_SU_Script.h"

#include <cstddef>
#include <cstdint>

namespace {

bool SameBlocks(const TSUScript& a, const TSUScript& b) {
    for (size_t i = 0; i < a.ucmd.size(); ++i) {
        const TSUBlock &x = a.ucmd[i], &y = b.ucmd[i];
        if (x.use != y.use || x.nrw != y.nrw || x.err != y.err || x.select != y.select)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    TSUScript s;
    s.Parse(lines);

    QStringList sql;
    int headers = 0;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("//")))
            continue;
        if (l.startsWith(QLatin1String("##"))) {
            if (++headers > TSUScript::kBlocks)
                break;
            continue;
        }
        if (!l.trimmed().isEmpty())
            sql << l;
    }
    QStringList got;
    for (const TSUBlock& b : s.ucmd) {
        Require(b.use == !b.select.isEmpty() && !b.err);
        got << b.select;
    }
    Require(got == sql);

    TSUScript reused;
    reused.Parse({QStringLiteral("##   007"), QStringLiteral("select 1 from rdb$database"),
                  QStringLiteral("## x 200"), QStringLiteral("commit")});
    reused.ucmd[1].err = true;
    reused.Parse(lines);
    Require(SameBlocks(reused, s));
    return 0;
}
