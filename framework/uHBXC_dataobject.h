#pragma once
// The column model of one list: a numbered table of column descriptors that a list window
// fills once through its builders. Grids, the data set's formats, the filter and find boxes,
// the export job and the simple-print table are all made from it. Holds no data.

#include "uHBXL.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TCustomIniFile;
struct TExportSource;
class TpFIBDataSet;

enum TNfTyp : uint8_t {
    nfString = 0,
    nfInteger = 1,
    nfFloat = 2,
    nfDate = 3,
    nfDateTime = 4,
    nfTime = 5,
    nfBool = 6,
    nfMemo = 7,
    nfStringList = 8,
};

enum TNfMode : uint8_t {
    nfmData = 0,
    nfmCALC = 1,
};

// Icons of an icon column; owned by the window, kept as an opaque handle here (the UI target
// knows what it points at).
using THBXImageList = const void*;

struct THBXDOFieldsConfig {
    bool USE = false;
    TNfMode FMode = nfmData;
    TNfTyp FType = nfInteger;
    QString KEY;
    QString FieldName;
    QString FName;
    QString vFormat;
    uint8_t BoolColumnMode = 0;
    bool g_hide = false;
    int32_t gWidth = 0;
    int32_t gWidthMax = 0;
    int32_t gWidthMin = 0;
    int32_t printWidth = 0;
    bool printLeft = false;
    THBXImageList Img = nullptr;
    bool column_as_ico = false;
    int32_t ExpandCols = 0;
};

// One exported column: the exporter reads integers and floats as numbers, the rest as their
// text, in a cell of the value's own kind (a date-time column gives date-time cells).
struct THBXExportColumn {
    TNfTyp kind = nfString; // nfInteger, nfFloat or nfString
    QString field;
    QString caption;
};

// One entry of the simple print's column table.
struct THBXPrintColumn {
    QString field;
    QString caption;
    int32_t width = 0;
    int32_t style = 0; // 1: left-aligned print style
};

class THBXC_DataObject {
public:
    static constexpr int kSlots = 101;   // 0..100; 0 and 100 are never used
    static constexpr int kLastSlot = 99; // every pass visits 0..99
    static constexpr int kPrintColumns = 16;
    static constexpr int kPrintTotalWidth = 692;

    THBXC_DataObject();

    std::array<THBXDOFieldsConfig, kSlots> F;
    int32_t idx = 0;
    QStringList localFilterFields;
    QString localFilterHint;
    QStringList localFindFields;
    QStringList localFindFieldsName;
    QString Q_table;
    QString Q_alias;
    QString Q_Select;
    QString DefaultSortField;
    bool use_grid_menu = false;
    // How the builders read the key letters of the columns that follow: in any case (the
    // default), or upper case only, where a lower-case letter is no key at all. A list sets it
    // before its first column.
    bool keysUpperCaseOnly = false;

    // Key letter predicates over a column's KEY, which holds the letters that count, in upper
    // case: a letter is set when it occurs anywhere in it.
    static bool _keyBold(const QString& key) { return HasKey(key, u'B'); }
    static bool _keyCenter(const QString& key) { return HasKey(key, u'C'); }
    static bool _keyRight(const QString& key) { return HasKey(key, u'R'); }
    static bool _keyHide(const QString& key) { return HasKey(key, u'H'); }
    static bool _keySort(const QString& key) { return HasKey(key, u'S'); }
    static bool _keyFind(const QString& key) { return HasKey(key, u'F'); }
    static bool _keyLocalFiltr(const QString& key) { return HasKey(key, u'L'); }
    static bool _keyExport(const QString& key) { return HasKey(key, u'X'); }
    static bool _keySimplePrint(const QString& key) { return HasKey(key, u'P'); }

    // Builders: each fills the next slot and answers its number.
    int AddString(const QString& field, const QString& caption, const QString& key, int width,
                  int minimum, int maximum);
    int AddCalcString(const QString& field, const QString& caption, const QString& key, int width,
                      int minimum, int maximum);
    int AddInteger(const QString& field, const QString& caption, const QString& key, int width);
    int AddIntegerIco(const QString& field, const QString& caption, const QString& key,
                      THBXImageList img, int width);
    int AddFloat(const QString& field, const QString& caption, const QString& key, int width,
                 const QString& format);
    int AddDate(const QString& field, const QString& caption, const QString& key, int width);
    int AddDateTime(const QString& field, const QString& caption, const QString& key, int width);
    int AddTime(const QString& field, const QString& caption, const QString& key, int width);
    int AddBoolean(const QString& field, const QString& caption, const QString& key, int mode);
    int AddBooleanIco(const QString& field, const QString& caption, const QString& key,
                      THBXImageList img);
    int AddCalc(const QString& field, const QString& caption, const QString& key, TNfTyp type,
                int width, int expand);
    int AddGridMenuColumn();

    void SetPrintWidth(int width, bool left);
    void SplitColumns(int count, int slot);

    // The filter and find lists and the filter hint (the grid set-up's list part).
    void CollectLists();
    // Slots shown in a grid (filled, not hidden, with a field name), in slot order.
    std::vector<int> GridSlots() const;
    // The slot of a field name (case-insensitive), 0 when none.
    int SlotOf(const QString& field) const;
    // Upper-cased field names of every filled slot: the names a sort string may use.
    QStringList KnownFields() const;

    // The display format a column's values take (empty: shown as they come).
    static QString DisplayFormat(const THBXDOFieldsConfig& c);

    // Opens the data set the list window prepared: the select text goes to ESQL for the crash
    // report first. False with the data set's error when the open failed.
    bool CreateCalc_Open_Format(TpFIBDataSet& ds);

    std::vector<THBXExportColumn> CreateExportColumns() const;
    // Shows the export window for the X columns over the rows given.
    void CreateExport(const TExportSource& rows) const;
    // The simple print's column table: at most 16 P columns filling 692 together (see
    // FitPrintWidths).
    std::vector<THBXPrintColumn> PreparePrint() const;
    // Widths of a printed table's columns made to fill total together: the last one takes what
    // the others leave; when that is less than its own width (a column dragged wide, or a kept
    // width), every column is narrowed in the same proportion instead, so that each stays on
    // the page.
    static void FitPrintWidths(std::vector<int32_t>& widths, int32_t total);
    QString PSelect(const QString& table, const QString& alias, bool isShort) const;

    // Column widths of the shown slots in section + "_cl", one key per field name; a slot whose
    // widthOf is 0 (no width of its own to keep) leaves its key as the file has it.
    void SaveLayout(TCustomIniFile& ini, const QString& section,
                    const std::function<int(const QString& field)>& widthOf) const;
    // A kept width is held within its column's limits (0: none) as it is read.
    void LoadLayout(const TCustomIniFile& ini, const QString& section);

private:
    // The builders have already decided which letters count (Next): KEY holds them in upper
    // case, so the letter is looked for as it is.
    static bool HasKey(const QString& key, QChar letter) { return key.contains(letter); }
    THBXDOFieldsConfig& Next(const QString& field, const QString& caption, const QString& key);
};
