/*
 * Fills a side grid from the current record of a data view by way of a callback. TASK_SideGrid
 * first turns away a null grid and a view with no visible record, then opens the grid with
 * SVBegin, hands the callback a writer and a field reader, and closes with SVEnd. While the
 * callback runs, the static TMES_Config_Info::SideGrid points at the same writer, so rows added
 * through either route land in one grid.
 */
#include "uTASK_SideGrid.h"

#include "uHBXC_DSA.h"
#include "uHBXL_Vgrid.h"
#include "uMES_info.h"

#include <QtWidgets/QTableWidget>

namespace {

// The task rows into the side grid tool, every text escaped.
class TVGridRows : public TMesInfoSideGrid {
public:
    void Add(const QString& name, const QString& value, bool bold) override {
        vgridtRef().Add(name.toHtmlEscaped(), value.toHtmlEscaped(), bold);
    }
    void AddSeparator() override { vgridtRef().AddSeparator(); }
};

class TDSAFields : public TMesInfoDSA {
public:
    explicit TDSAFields(const THBXC_DSA& d) : dsa(d) {}
    QString FBN(int slot, const QString& field) const override { return dsa.FBN(slot, field); }
    int32_t FBNI(int slot, const QString& field) const override { return dsa.FBNI(slot, field); }
    QString FBNFloat(int slot, const QString& field, const QString& picture) const override {
        return dsa.FBNFloat(slot, field, picture);
    }
    QString FBNDateTime(int slot, const QString& field) const override {
        return dsa.FBNDateTime(slot, field);
    }
    const THBXC_DSA& dsa;
};

// The configuration writes its rows here while one fill runs.
class TSideGridInstalled {
public:
    // Remembers the previous target so that the destructor can put it back, also when the callback
    // throws or one fill runs inside another.
    explicit TSideGridInstalled(TMesInfoSideGrid& g) : before_(TMES_Config_Info::SideGrid) {
        TMES_Config_Info::SideGrid = &g;
    }
    ~TSideGridInstalled() { TMES_Config_Info::SideGrid = before_; }
    TSideGridInstalled(const TSideGridInstalled&) = delete;
    TSideGridInstalled& operator=(const TSideGridInstalled&) = delete;

private:
    TMesInfoSideGrid* before_;
};

} // namespace

void TASK_SideGrid(QTableWidget* sg, const THBXC_DSA& dsa, int w1, int w2,
                   const std::function<void(TMesInfoSideGrid&, const TMesInfoDSA&)>& rows) {
    if (!sg)
        return;
    if (dsa.NoVisibleRecord(1)) {
        vgridtRef().VGridNoData(sg);
        return;
    }
    TVGridRows out;
    TDSAFields in(dsa);
    vgridtRef().SVBegin(sg, w1, w2);
    {
        const TSideGridInstalled installed(out);
        rows(out, in);
    }
    vgridtRef().SVEnd();
}
