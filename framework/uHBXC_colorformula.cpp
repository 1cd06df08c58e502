/*
 * Keeps ten numbered colour rules and works out from them the text and background colour of one
 * list cell. The Add methods write a rule into its slot, and CellColors later walks the slots in
 * ascending order, so a matching rule overwrites what a lower-numbered one set. Rules that depend
 * on the row read their control field through the callback the caller passes. A rule number
 * outside the table is ignored without a report.
 */
#include "uHBXC_colorformula.h"

#include "thbx_ldict.h"
#include "uHBX_CORE.h"

namespace {
bool InRange(int nr) {
    return nr >= 1 && nr <= 10;
}
} // namespace

void THBXC_ColorFormulas::AddCFStatic(int nr, const QString& column, int32_t color,
                                      int32_t background) {
    if (!InRange(nr))
        return;
    TColorFormulesR& f = F[size_t(nr)];
    f.use = true;
    f.mode = 0;
    f.col = column;
    f.color_off = color;
    f.bgcolor_off = background;
}

void THBXC_ColorFormulas::AddCFSBool(int nr, const QString& column, const QString& control,
                                     int32_t colorOn, int32_t backgroundOn, int32_t colorOff,
                                     int32_t backgroundOff) {
    if (!InRange(nr))
        return;
    TColorFormulesR& f = F[size_t(nr)];
    f.use = true;
    f.mode = 1;
    f.col = column;
    f.field_control = control;
    f.color_on = colorOn;
    f.bgcolor_on = backgroundOn;
    f.color_off = colorOff;
    f.bgcolor_off = backgroundOff;
}

void THBXC_ColorFormulas::AddCFDL(int nr, int listNr, const QString& column,
                                  const QString& control) {
    if (!InRange(nr))
        return;
    TColorFormulesR& f = F[size_t(nr)];
    f.use = true;
    f.mode = 2;
    f.LDnr = listNr;
    f.col = column;
    f.field_control = control;
}

void THBXC_ColorFormulas::AddCFCA(int nr, const QString& column, const QString& control) {
    if (!InRange(nr))
        return;
    TColorFormulesR& f = F[size_t(nr)];
    f.use = true;
    f.mode = 3;
    f.col = column;
    f.field_control = control;
}

// Stores only a colour pair and leaves use and mode alone, so the slot paints from its array once
// AddCFCA has set it up. The two may be called in either order, as neither touches what the other
// writes.
void THBXC_ColorFormulas::AddCFArray(int nr, int entry, int32_t color, int32_t background) {
    if (!InRange(nr) || entry < 0 || entry > 20)
        return;
    F[size_t(nr)].carray[size_t(entry)] = {color, background};
}

void THBXC_ColorFormulas::AddCFCopy(int nr, int from, const QString& column) {
    if (!InRange(nr) || !InRange(from))
        return;
    // The new slot gets a snapshot, so changing the source rule later has no effect on it. A
    // source that was never filled gives a static black-on-white rule, hence the source is set up
    // first.
    const TColorFormulesR src = F[size_t(from)];
    TColorFormulesR& f = F[size_t(nr)];
    f.use = true;
    f.col = column;
    f.mode = src.mode;
    f.field_control = src.field_control;
    f.color_on = src.color_on;
    f.color_off = src.color_off;
    f.bgcolor_on = src.bgcolor_on;
    f.bgcolor_off = src.bgcolor_off;
    for (size_t i = 0; i <= 10; ++i)
        f.carray[i] = src.carray[i];
}

bool THBXC_ColorFormulas::CellColors(const QString& field,
                                     const std::function<QVariant(const QString&)>& value,
                                     int32_t& color, int32_t& background) const {
    bool any = false;
    // There is no early exit: with static rules 2 and 5 on the same column, 5 decides the colours.
    for (size_t nr = 1; nr <= 10; ++nr) {
        const TColorFormulesR& f = F[nr];
        if (!f.use || f.col.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        switch (f.mode) {
        case 0:
            color = f.color_off;
            background = f.bgcolor_off;
            any = true;
            break;
        case 1: {
            // A null value, or text that is no number, converts to 0 and takes the off colours.
            const bool on = value(f.field_control).toInt() != 0;
            color = on ? f.color_on : f.color_off;
            background = on ? f.bgcolor_on : f.bgcolor_off;
            any = true;
            break;
        }
        case 2: {
            const int idx = value(f.field_control).toInt();
            if (HBX.LD) {
                color = int32_t(HBX.LD->GetColor(f.LDnr, idx, false));
                background = int32_t(HBX.LD->GetColor(f.LDnr, idx, true));
                any = true;
            }
            break;
        }
        case 3: {
            const int c = value(f.field_control).toInt();
            // A value such as 12 paints nothing, and the colours set by a lower-numbered rule or
            // the caller stay.
            if (c >= 0 && c <= 10) {
                color = f.carray[size_t(c)].color;
                background = f.carray[size_t(c)].bgcolor;
                any = true;
            }
            break;
        }
        default:
            break;
        }
    }
    return any;
}
