#pragma once
// The dashboard tabs' tests: the operator panel's application set-up, a group of machines in
// sample states, and a dialog that answers pop-up menus from a script.

#include "operator_test_app.h"

#include "tsvgrupa.h"
#include "uMES_FacadeLog.h"
#include "uMES_TCP_klient.h"

#include <algorithm>
#include <deque>

// The test dialog that also answers pop-up menus: the next scripted slot, -1 when none.
class TMenuDialog : public TCalcDialog {
public:
    std::deque<int> menuAnswers;
    std::vector<TTagPUPTable> menus;
    int TagPopUpEx(const TTagPUPTable& t) override {
        menus.push_back(t);
        if (menuAnswers.empty())
            return -1;
        const int a = menuAnswers.front();
        menuAnswers.pop_front();
        return a;
    }
};

struct TSampleMachine {
    int m;
    const char* name;
    int status;
    float oee;
    int64_t secFromChange;
    int64_t secFromLast;
    float produktPr;
};

class TabsTest : public OperatorTest {
protected:
    static constexpr int kGroup = 1;

    void SetUp() override {
        OperatorTest::SetUp();
        auto d = std::make_unique<TMenuDialog>();
        menu_ = d.get();
        HBX.InstallDialog(std::move(d));
        dialog_ = menu_;
        TMesFacadeLog::Instance().Clear();
    }

    // Makes the machines the members of group 1 in the order given (brk on the listed ones).
    void SetGroup(const std::vector<TSampleMachine>& ms, const std::vector<int>& brk = {}) {
        TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
        g = TcfgGrupa{};
        g.use = true;
        g.nazwa = QStringLiteral("Hala A");
        int p = 0;
        for (const TSampleMachine& s : ms) {
            ++p;
            g.lsv[size_t(p)].id = s.m;
            g.lsv[size_t(p)].brk = std::find(brk.begin(), brk.end(), p) != brk.end();
            SetMachine(s);
        }
        SVGrupa.nr = uint8_t(kGroup);
        SVGrupa.count = p;
    }

    // Empties member slot `slot` and moves its member past the last one, as a group edited by
    // hand may leave it: the count of members stays, the last member now sits past the count.
    static void OpenGap(int slot) {
        TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
        g.lsv[size_t(SVGrupa.count + 1)] = g.lsv[size_t(slot)];
        g.lsv[size_t(slot)] = TcfgGrupaSV{};
    }

    static void SetMachine(const TSampleMachine& s) {
        cfg_sv[size_t(s.m)] = TCFGSV{};
        cfg_sv[size_t(s.m)].model = kModel;
        cfg_sv[size_t(s.m)].use = true;
        cfg_sv[size_t(s.m)].nazwa = QString::fromUtf8(s.name);
        cfg_sv[size_t(s.m)].nazwaA = QString::fromUtf8(s.name).left(6);
        cfg_sv[size_t(s.m)].opis = QStringLiteral("Linia 1");
        cfg_sv[size_t(s.m)].FC.use_task = true;
        cfg_sv[size_t(s.m)].FC.use_task_target = true;
        cfg_sv[size_t(s.m)].FC.wiev_product = true;
        SVData[size_t(s.m)] = TSVData{};
        SVDataCrr[size_t(s.m)] = TSVDataCrr{};
        TSVARRAYClass& a = SVA[s.m];
        a.State = TSVStateClass{};
        a.Task = TSVTaskClass{};
        a.User = TSVUserClass{};
        SetStatus(s.m, s.status);
        a.State.Status.SecFromChange = s.secFromChange;
        a.State.Status.SecFromChangeStr =
            QStringLiteral("00:%1:00").arg(s.secFromChange / 60 % 60, 2, 10, QLatin1Char('0'));
        a.State.SecFromLast = s.secFromLast;
        a.State.SecFromLastStr =
            QStringLiteral("00:00:%1").arg(s.secFromLast % 60, 2, 10, QLatin1Char('0'));
        a.Task.produktPr = s.produktPr;
        if (s.produktPr != 0) {
            a.Task.active = true;
            a.Task.use = true;
            a.Task.p.id = 100 + s.m;
            a.Task.p.nazwa = QStringLiteral("ZL/%1").arg(s.m);
            a.Task.p.product_name = QStringLiteral("Detal <%1>").arg(s.m);
            a.Task.target = 1000;
            a.Task.produkt = s.produktPr * 10;
        }
        a.User.operatorStr = QStringLiteral("Kowalski J.");
        for (int r = 0; r < kRanges; ++r) {
            TMesOEE& o = a.OEE[size_t(r)];
            o = TMesOEE{};
            o.OEE.AsSingle = s.oee;
            o.D.Procent = 90;
            o.W.Procent = 85;
            o.J.Procent = 97;
            auto& pr = a.CT[size_t(r)].ST.procent;
            pr = {};
            pr[size_t(s.status)] = 60;
            pr[6] += 30;
        }
        a.sv_data_ready = true;
    }

    TMenuDialog* menu_ = nullptr;
};
