#pragma once
// The dashboard tabs' tests: the operator panel's application set-up, a group of machines in
// sample states, and a dialog that answers pop-up menus from a script.

#include "client_menu_images.h"
#include "operator_test_app.h"

#include "UQ_dialog_link.h"
#include "thbx_dialog_window.h"
#include "tsvgrupa.h"
#include "uMES_FacadeLog.h"
#include "uMES_G_Res.h"
#include "uMES_TCP_klient.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

// The test dialog that also answers pop-up menus: the next scripted slot, -1 when none; or,
// while `shown` is set, the menu as the program shows it, for a person to answer.
// Information panels that fail as a refused statement does, for the tabs that pause while one
// is open; installed for the life of the object.
class TFailingPanels : public IMPI_Panels {
public:
    TFailingPanels() = default;
    void Machine(int, bool) override { throw std::runtime_error("panel refused"); }
    void Aggregate(int) override { throw std::runtime_error("panel refused"); }
    void OnOffReport(int) override { throw std::runtime_error("panel refused"); }
};

class TMenuDialog : public TCalcDialog {
public:
    std::deque<int> menuAnswers;
    std::vector<TTagPUPTable> menus;
    QStringList menuImages; // the image list each menu named
    THBX_Dialog* shown = nullptr;
    int TagPopUpEx(const TTagPUPTable& t, const QString& images) override {
        menus.push_back(t);
        menuImages << images;
        if (shown)
            return shown->TagPopUpEx(t, images);
        if (menuAnswers.empty())
            return -1;
        const int a = menuAnswers.front();
        menuAnswers.pop_front();
        return a;
    }
};

// While it lives, the pop-up menus a test dialog hands to `shown` are shown by the windowed
// facade, wired to the program's image lists as the client programs wire it. The editor
// fields' value dialogs that the windowed facade installs are put back afterwards.
class TShownMenus {
public:
    explicit TShownMenus(THBX_Dialog*& shown)
        : shown_(shown), integer_(fget_integer_pointer), float_(fget_float_pointer),
          date_(fget_date_pointer), datetime_(fget_datetime_pointer) {
        MesUseImageLists(real_);
        shown_ = &real_;
    }
    explicit TShownMenus(TMenuDialog& d) : TShownMenus(d.shown) {}
    ~TShownMenus() {
        shown_ = nullptr;
        fget_integer_pointer = integer_;
        fget_float_pointer = float_;
        fget_date_pointer = date_;
        fget_datetime_pointer = datetime_;
    }
    TShownMenus(const TShownMenus&) = delete;
    TShownMenus& operator=(const TShownMenus&) = delete;

private:
    THBX_Dialog*& shown_;
    TFGetInteger integer_;
    TFGetFloat float_;
    TFGetDate date_;
    TFGetDateTime datetime_;
    THBX_DialogWindow real_;
};

// While it lives, the program's menu list ("ImageList_wfm") holds images each of one colour of
// its own, so that a picture tells which image it shows.
class TColouredMenuList : public menuimages::TColouredClientMenuList {
public:
    // The area shows image `image` (more than `least` of its pixels) and no other one.
    static void ExpectOnly(const QImage& shot, const QRect& area, int image, int least) {
        menuimages::ExpectOnly(shot, area, menuimages::TList::ClientMenu, image, least);
    }

    // Each enabled item of the shown menu shows image `image` (a greyed item shows it greyed);
    // the menu's picture goes to screens/ as `shot`. The number of items.
    static int ExpectMenuItems(QMenu* m, int image, const QString& shot) {
        return menuimages::ExpectMenuItems(
            m, menuimages::TList::ClientMenu, std::vector<int>(size_t(m->actions().size()), image),
            OperatorScreensDir() + u'/' + shot + QStringLiteral(".png"));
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
