/*
 * Builds the column table of a list and derives from it the filter and find lists, the select
 * text, the export and print columns and the stored widths. The builders claim a slot through Next
 * and then set what is special to their column type. The later passes walk the slots in ascending
 * order and pick columns by their flags and key letters, so column order follows the order of the
 * builder calls. LoadLayout writes kept widths back into the table and therefore belongs after the
 * builders.
 */
#include "uHBXC_dataobject.h"

#include "platform/inifile.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

THBXC_DataObject::THBXC_DataObject() = default;

// Claims a slot for a builder and resets it to defaults, so the builder sets only what differs.
// idx is raised before use: the first column lands in slot 1, which leaves 0 free to mean "none"
// in SlotOf and "the latest column" in SplitColumns. The reference stays valid while later columns
// are added, because F is a fixed array.
THBXDOFieldsConfig& THBXC_DataObject::Next(const QString& field, const QString& caption,
                                           const QString& key) {
    // A list holds at most 99 columns; a builder past that writes the scratch slot 100, which
    // no pass reads, so the list stays as it was.
    const bool full = idx >= kLastSlot;
    if (!full)
        ++idx;
    THBXDOFieldsConfig& c = F[full ? kSlots - 1 : idx];
    c = THBXDOFieldsConfig();
    c.USE = true;
    c.FieldName = field;
    // Captions are looked up once, here. A column built before HBX.LANG is set keeps its caption
    // as given.
    c.FName = HBX.LANG ? HBX.LANG->frazaL(caption) : caption;
    // With the key "Sx", upper-case-only reading keeps "S", while the default reading gives "SX"
    // and so also turns the export on.
    if (keysUpperCaseOnly) {
        for (const QChar ch : key)
            if (!ch.isLower())
                c.KEY += ch;
    } else {
        c.KEY = key.toUpper();
    }
    // The hide flag is worked out once; GridSlots reads the flag and not KEY, so changing KEY
    // afterwards does not hide or show the column.
    c.g_hide = _keyHide(c.KEY);
    return c;
}

int THBXC_DataObject::AddString(const QString& field, const QString& caption, const QString& key,
                                int width, int minimum, int maximum) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfString;
    c.gWidth = width;
    c.gWidthMin = minimum;
    c.gWidthMax = maximum;
    return idx;
}

int THBXC_DataObject::AddCalcString(const QString& field, const QString& caption,
                                    const QString& key, int width, int minimum, int maximum) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FMode = nfmCALC;
    c.FType = nfString;
    c.gWidth = width;
    c.gWidthMin = minimum;
    c.gWidthMax = maximum;
    return idx;
}

int THBXC_DataObject::AddInteger(const QString& field, const QString& caption, const QString& key,
                                 int width) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfInteger;
    c.gWidth = width;
    return idx;
}

int THBXC_DataObject::AddIntegerIco(const QString& field, const QString& caption,
                                    const QString& key, THBXImageList img, int width) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfInteger;
    c.gWidth = width;
    c.Img = img;
    c.column_as_ico = true;
    return idx;
}

int THBXC_DataObject::AddFloat(const QString& field, const QString& caption, const QString& key,
                               int width, const QString& format) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfFloat;
    c.gWidth = width;
    c.vFormat = format;
    return idx;
}

int THBXC_DataObject::AddDate(const QString& field, const QString& caption, const QString& key,
                              int width) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfDate;
    c.gWidth = width;
    return idx;
}

int THBXC_DataObject::AddDateTime(const QString& field, const QString& caption, const QString& key,
                                  int width) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfDateTime;
    c.gWidth = width;
    return idx;
}

int THBXC_DataObject::AddTime(const QString& field, const QString& caption, const QString& key,
                              int width) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfTime;
    c.gWidth = width;
    return idx;
}

int THBXC_DataObject::AddBoolean(const QString& field, const QString& caption, const QString& key,
                                 int mode) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfBool;
    c.gWidth = 30;
    c.BoolColumnMode = uint8_t(mode);
    return idx;
}

int THBXC_DataObject::AddBooleanIco(const QString& field, const QString& caption,
                                    const QString& key, THBXImageList img) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FType = nfBool;
    c.gWidth = 30;
    c.BoolColumnMode = 2;
    c.Img = img;
    return idx;
}

int THBXC_DataObject::AddCalc(const QString& field, const QString& caption, const QString& key,
                              TNfTyp type, int width, int expand) {
    THBXDOFieldsConfig& c = Next(field, caption, key);
    c.FMode = nfmCALC;
    c.FType = type;
    // Equal limits pin the column: with a width of 60, a kept width of 200 is cut back to 60 in
    // LoadLayout. A width of 0 sets no limits.
    c.gWidth = c.gWidthMin = c.gWidthMax = width;
    c.ExpandCols = expand;
    return idx;
}

int THBXC_DataObject::AddGridMenuColumn() {
    // The empty key keeps this column out of the filter, find, export and print passes, and the
    // equal limits hold it at 20.
    AddString(QStringLiteral("GRIDMENU"), QStringLiteral(".."), QString(), 20, 20, 20);
    use_grid_menu = true;
    return idx;
}

// Acts on the column added last, so it is called straight after that column's builder. A width of
// 0 makes PreparePrint fall back on the grid width.
void THBXC_DataObject::SetPrintWidth(int width, bool left) {
    F[idx].printWidth = width;
    F[idx].printLeft = left;
}

void THBXC_DataObject::SplitColumns(int count, int slot) {
    F[slot == 0 ? idx : slot].ExpandCols = count;
}

// Starts from empty lists, so it can be run again after columns were added without doubling the
// entries.
void THBXC_DataObject::CollectLists() {
    localFilterHint = QStringLiteral("filtruj w kolumnach: ");
    localFilterFields.clear();
    localFindFields.clear();
    localFindFieldsName.clear();
    for (int i = 0; i <= kLastSlot; ++i) {
        const THBXDOFieldsConfig& c = F[i];
        if (!c.USE)
            continue;
        if (_keyLocalFiltr(c.KEY)) {
            localFilterFields << c.FieldName;
            localFilterHint += u' ' + c.FName + QStringLiteral(", ");
        }
        if (_keyFind(c.KEY)) {
            localFindFields << c.FieldName;
            localFindFieldsName << c.FName;
        }
    }
    // Each column leaves a trailing comma and space: columns A and B give "A,  B, " after the
    // prefix, which is cut to "A,  B". Without filter columns the bare prefix stays.
    if (!localFilterFields.isEmpty()) {
        while (localFilterHint.endsWith(u' '))
            localFilterHint.chop(1);
        if (localFilterHint.endsWith(u','))
            localFilterHint.chop(1);
    }
}

std::vector<int> THBXC_DataObject::GridSlots() const {
    std::vector<int> out;
    for (int i = 0; i <= kLastSlot; ++i)
        if (F[i].USE && !F[i].g_hide && !F[i].FieldName.isEmpty())
            out.push_back(i);
    return out;
}

// When two columns share a field name, the lower slot is answered.
int THBXC_DataObject::SlotOf(const QString& field) const {
    for (int i = 0; i <= kLastSlot; ++i)
        if (F[i].USE && F[i].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QStringList THBXC_DataObject::KnownFields() const {
    QStringList out;
    for (int i = 0; i <= kLastSlot; ++i)
        if (F[i].USE && !F[i].FieldName.isEmpty())
            out << F[i].FieldName.toUpper();
    return out;
}

// A column's own format counts only for floats, dates and times; for the other types it is ignored
// and the answer is empty.
QString THBXC_DataObject::DisplayFormat(const THBXDOFieldsConfig& c) {
    auto orDefault = [&](const char* def) {
        return c.vFormat.isEmpty() ? QString::fromLatin1(def) : c.vFormat;
    };
    switch (c.FType) {
    case nfFloat:
        return orDefault("0.##");
    case nfDate:
        return orDefault("yyyy-mm-dd");
    case nfDateTime:
        return orDefault("yyyy-mm-dd  hh:mm:ss");
    case nfTime:
        return orDefault("hh:mm:ss");
    default:
        return QString();
    }
}

bool THBXC_DataObject::CreateCalc_Open_Format(TpFIBDataSet& ds) {
    ESQL = ds.SelectSQL.join(u'\n');
    return ds.Open();
}

std::vector<THBXExportColumn> THBXC_DataObject::CreateExportColumns() const {
    std::vector<THBXExportColumn> out;
    for (int i = 0; i <= kLastSlot; ++i) {
        const THBXDOFieldsConfig& c = F[i];
        if (!c.USE || !_keyExport(c.KEY))
            continue;
        // Dates, times and booleans all become nfString here; the exporter later takes the cell's
        // kind from the value itself.
        const TNfTyp kind = c.FType == nfInteger || c.FType == nfFloat ? c.FType : nfString;
        out.push_back({kind, c.FieldName, c.FName});
    }
    return out;
}

void THBXC_DataObject::CreateExport(const TExportSource& rows) const {
    THBX_Exporter e;
    e.DS = rows;
    // The numbers passed are the modes that Cell switches on in the exporter. Captions have
    // already been through Next, so AddField takes them as they are, where AddStr and AddInt would
    // pass them through slangf.
    for (const THBXExportColumn& c : CreateExportColumns()) {
        if (c.kind == nfInteger)
            e.AddField(1, c.field, c.caption);
        else if (c.kind == nfFloat)
            e.AddField(2, c.field, c.caption);
        else
            e.AddField(0, c.field, c.caption);
    }
    // The exporter lives only until this method returns, so a window that stays open longer needs
    // its own copy of it.
    e.Fire();
}

std::vector<THBXPrintColumn> THBXC_DataObject::PreparePrint() const {
    std::vector<THBXPrintColumn> out;
    // Counts the columns collected, not the slots: the first 16 printable columns are kept and
    // later ones are dropped.
    for (int i = 0; i <= kLastSlot && int(out.size()) < kPrintColumns; ++i) {
        const THBXDOFieldsConfig& c = F[i];
        if (!c.USE || !_keySimplePrint(c.KEY))
            continue;
        out.push_back({c.FieldName, c.FName, c.printWidth != 0 ? c.printWidth : c.gWidth,
                       c.printLeft ? 1 : 0});
    }
    std::vector<int32_t> widths;
    for (const THBXPrintColumn& c : out)
        widths.push_back(c.width);
    FitPrintWidths(widths, kPrintTotalWidth);
    for (size_t i = 0; i < out.size(); ++i)
        out[i].width = widths[i];
    return out;
}

void THBXC_DataObject::FitPrintWidths(std::vector<int32_t>& widths, int32_t total) {
    if (widths.empty())
        return;
    // Raising zero and negative widths to 1 keeps the sum above zero for the division below.
    for (int32_t& w : widths)
        w = std::max<int32_t>(w, 1);
    int64_t others = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i)
        others += widths[i];
    // With a total of 692 and widths 100, 200, 150, the others take 300 and the last grows from
    // 150 to 392.
    if (total - others >= widths.back()) {
        widths.back() = int32_t(total - others);
        return;
    }
    // Widths 400, 400, 200 do not fit into 692: the first two shrink to 276 each, since 400 * 692
    // / 1000 is cut to whole units, and the last takes the remaining 140. Giving it the remainder,
    // not its own share, absorbs the rounding. The product is formed in 64 bits so that a large
    // width cannot overflow.
    const int64_t all = others + widths.back();
    int64_t given = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i) {
        widths[i] = int32_t(std::max<int64_t>(1, int64_t(widths[i]) * total / all));
        given += widths[i];
    }
    widths.back() = int32_t(std::max<int64_t>(1, total - given));
}

// Calculated columns are left out, since the table has no such fields. Fields ID and NAME with
// alias a and table T give "select   a.ID, a.NAME from T a"; the short form stops before "from",
// so that the caller can add more fields or a source of its own. Names go into the text unquoted.
QString THBXC_DataObject::PSelect(const QString& table, const QString& alias, bool isShort) const {
    QString s = QStringLiteral("select   ");
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    for (int i = 0; i <= kLastSlot; ++i)
        if (F[i].USE && F[i].FMode == nfmData)
            s += prefix + F[i].FieldName + QStringLiteral(", ");
    while (s.endsWith(u' '))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    if (isShort)
        return s;
    return s + QStringLiteral(" from ") + table + u' ' + alias;
}

void THBXC_DataObject::SaveLayout(TCustomIniFile& ini, const QString& section,
                                  const std::function<int(const QString&)>& widthOf) const {
    const QString sec = section + QStringLiteral("_cl");
    // A column without a width of its own to keep (0) keeps what the file holds.
    for (int i : GridSlots())
        if (const int w = widthOf(F[i].FieldName); w > 0)
            ini.WriteInteger(sec, F[i].FieldName, w);
}

void THBXC_DataObject::LoadLayout(const TCustomIniFile& ini, const QString& section) {
    const QString sec = section + QStringLiteral("_cl");
    for (int i : GridSlots()) {
        // The current width is the default, so a column missing from the file keeps what its
        // builder set.
        int w = ini.ReadInteger(sec, F[i].FieldName, F[i].gWidth);
        if (w <= 0)
            continue;
        if (F[i].gWidthMin > 0)
            w = std::max(w, int(F[i].gWidthMin));
        // The upper limit is applied last and wins if the two limits contradict each other.
        if (F[i].gWidthMax > 0)
            w = std::min(w, int(F[i].gWidthMax));
        F[i].gWidth = w;
    }
}
