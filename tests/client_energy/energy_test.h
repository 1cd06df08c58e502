#pragma once
// The energy tests' fixture over the report fixture: group 2 of positions 1 machine 1
// (mode 0, energy measured), 2 machine 2 (no measurement), 3 machine 3 (mode 1, measured),
// 4 machine 7 (measured, no bars), 5 machine 50 (mode 2, measured) made current; the shared
// data set of the framework on the fixture database; three shifts.

#include "reports_test.h"

#include "tsvgrupa.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"

#include <memory>

constexpr int kEnergyGroup = 2;

class EnergyTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        for (int sv : {rfix::kSvA, rfix::kSvC, rfix::kSvFar, rfix::kSvBig})
            cfg_sv[size_t(sv)].use_a_kwh = true;
        cfg_sv[size_t(rfix::kSvC)].FC.tryb = 1;
        cfg_sv[size_t(rfix::kSvBig)].FC.tryb = 2;
        TcfgGrupa& g = cfg_grupa[kEnergyGroup];
        g.use = true;
        g.nazwa = QStringLiteral("Energia");
        const int members[] = {rfix::kSvA, rfix::kSvB, rfix::kSvC, rfix::kSvFar, rfix::kSvBig};
        for (int i = 0; i < 5; ++i)
            g.lsv[size_t(i + 1)].id = members[i];
        groupBefore_ = SVGrupa.nr;
        SVGrupa.nr = kEnergyGroup;
        shiftsBefore_ = mes_shift.def.ile_zmian;
        mes_shift.def.ile_zmian = 3;
        toolBefore_ = HBX.DB->TOOLDS;
        HBX.DBTool->createDST(&conn_->db, tdsTr_, tds_);
        HBX.DB->TOOLDS = tds_.get();
    }
    void TearDown() override {
        HBX.DB->TOOLDS = toolBefore_;
        tds_.reset();
        tdsTr_.reset();
        mes_shift.def.ile_zmian = shiftsBefore_;
        SVGrupa.nr = groupBefore_;
        cfg_grupa[kEnergyGroup] = TcfgGrupa{};
        ReportsTest::TearDown();
    }

    std::unique_ptr<TpFIBTransaction> tdsTr_;
    std::unique_ptr<TpFIBDataSet> tds_;
    TpFIBDataSet* toolBefore_ = nullptr;
    uint8_t groupBefore_ = 0;
    uint8_t shiftsBefore_ = 0;
};
