#pragma once
// Display texts of configuration values, andon states, task parameters and event-log entries,
// shared by the station's pages, mails and exports, the clients' panels and the constructor.
// GetModeName is the one place where an event code and its parameters become words.
//
// Every operation reads the configuration tables and the phrase table as they are at the call;
// machine, model and assistant numbers outside their tables give the empty text (or add no
// rows) instead of indexing the tables.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

// The side grid of the data views as the task rows fill it; the windowed programs install the
// grid tool, until then rows go nowhere.
class TMesInfoSideGrid {
public:
    virtual ~TMesInfoSideGrid() = default;
    virtual void Add(const QString& name, const QString& value, bool bold) = 0;
    virtual void AddSeparator() = 0;
};

// The field reader of a view's data-set array (the current row of a slot).
class TMesInfoDSA {
public:
    virtual ~TMesInfoDSA() = default;
    virtual QString FBN(int slot, const QString& field) const = 0;
    virtual int32_t FBNI(int slot, const QString& field) const = 0;
    virtual QString FBNFloat(int slot, const QString& field, const QString& picture) const = 0;
    virtual QString FBNDateTime(int slot, const QString& field) const = 0;
};

// Texts of the configuration; one instance, MES_info.
class TMES_Config_Info {
public:
    // One-shot: the next TaskParams call uses the wide indent, then it is cleared.
    bool big_ind = false;

    // Opens the configuration info window of a machine; the windowed programs install it.
    static std::function<void(int nrsv)> ViewConfigWindow;
    // Where VTaskName and VTaskParams write their rows; nullptr: nowhere.
    static TMesInfoSideGrid* SideGrid;

    void ViewConfig(int nrsv) const;
    QString MiniconfigInfo(int nrsv) const;

    QString RangeName(uint8_t nr) const;
    QString model_mode_name(int mode, bool with_number) const;
    QString sv_kategoria(int kategoria) const;
    QString sv_kategoria_html(int kategoria) const;
    QString asystent_typ(int typ) const;
    QString asystent_typ_as(int nras) const;
    QString preformance_name(uint8_t nr) const;
    QString performance_name_sv(int nrsv) const;

    // Style 0 a call ("Wezwanie ..."), 1 a cancellation ("Odwołanie ..."), else the name alone.
    QString Andon_namev(int state, int nrsv, uint8_t style) const;
    QString Andon_name_state(int nrsv, int state, uint8_t style) const;
    // The text of the machine's current andon state in its live record.
    QString Andon_name_sv(int nrsv, uint8_t style) const;

    // The text of an event-log entry; codes without a text give the empty text.
    static QString GetModeName(int mode, int nrsv, int old_s, int new_s, int32_t p1, int32_t p2,
                               float v1, float v2, bool break_line);

    // The task placeholders ("$target", "$toolid", ...) replaced by their phrases, without
    // regard to case.
    QString TaskParNames(const QString& text) const;
    // The task's parameters as HTML lines: indent tags, or table cells when table_cell is set.
    QString TaskParams(const TMesTaskRec& t, int nrsv, bool table_cell);
    QString kr_info(int nrsv, const TMesTaskRec& t) const;
    QString occ_info(int nrsv, const TMesTaskRec& t) const;

    // Side-grid rows from slot 1 of a view's data sets. Models -1 (a product definition),
    // 0 (every task row) and 1..100.
    void VTaskParams(int model, const TMesInfoDSA& dsa) const;
    void VTaskName(int model, const TMesInfoDSA& dsa, bool short_view) const;
};

extern TMES_Config_Info MES_info;

// The MES start-up calls it once the runtime model exists: the model's andon texts come from
// here from then on.
void CreateMesInfoAfterHBXInit();
