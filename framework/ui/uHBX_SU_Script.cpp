/*
 * Turns script lines into the ucmd slots in one pass; a slot's index counts headers, whatever
 * number a header carries.
 */
#include "uHBX_SU_Script.h"

#include "platform/numtext.h"

void TSUScript::Parse(const QStringList& lines) {
    for (TSUBlock& b : ucmd)
        b = TSUBlock();
    int cur = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1String("##"))) {
            if (cur >= kBlocks)
                break;
            ++cur;
            const std::optional<int32_t> nr = plat::ReadInt32(QStringView(line).mid(6, 3));
            // A header reading 300 leaves nrw at 0, yet its block still fills the next slot.
            if (nr && *nr >= 0 && *nr <= 255)
                ucmd[size_t(cur)].nrw = uint8_t(*nr);
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        ucmd[size_t(cur)].select.append(line);
        ucmd[size_t(cur)].use = true;
    }
}
