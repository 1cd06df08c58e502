#pragma once
// The orders windows' tests: the operator panel's test application and logged-in user, an
// embedded database standing in for the main one, the windows behind the order facade, and
// one small station on loopback for the whole program that records the commands sent.

#include "fake_station.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "test_db_fixture.h"

#include "uMES_TCP_klient.h"
#include "uTASK_Factory.h"
#include "uTASK_Menager.h"
#include "uTASK_Windows.h"

#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"

#include "UMultiEdit.h"
#include "thbxc_catalogue.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>
#include <memory>

inline const QString& DatabasePath() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("client_orders.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// One station for the whole program, the global link connected to it.
inline FakeStation& Station() {
    static FakeStation* s = [] {
        auto* st = new FakeStation;
        MESTCP_klient.use_clock = false;
        MESTCP_klient.StartPorts(QStringLiteral("127.0.0.1"), st->data.Port(), st->command.Port(),
                                 st->sinfo.Port(), 5);
        return st;
    }();
    return *s;
}

// The test dialog with a scripted pop-up menu; or, while `menuFacade` is set, the menu as the
// program shows it, for a person to answer.
class TOrderDialog : public TCalcDialog {
public:
    int popup = -1;
    QStringList popupItems;
    QStringList popupImages; // the image list each menu named
    THBX_Dialog* menuFacade = nullptr;
    // The check list's answer: ticks to set (by tag) and whether it is accepted.
    std::function<void(Tcheck_list_set&)> checks;
    bool checkAccept = true;
    bool CheckList(int, int) override {
        if (checks)
            checks(check_list_set);
        check_list_set.accept = checkAccept;
        return checkAccept;
    }
    int TagPopUpEx(const TTagPUPTable& t, const QString& images) override {
        popupItems.clear();
        for (const QString& s : t.ItemNames)
            if (!s.isEmpty())
                popupItems << s;
        popupImages << images;
        return menuFacade ? menuFacade->TagPopUpEx(t, images) : popup;
    }
};

constexpr int kCmdCsv = 110;
constexpr int kCmdReloadSets = 102;

class OrderWindows : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        {
            auto d = std::make_unique<TOrderDialog>();
            dlg_ = d.get();
            dialog_ = d.get();
            HBX.InstallDialog(std::move(d));
        }
        ASSERT_FALSE(DatabasePath().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(DatabasePath());
        ASSERT_TRUE(conn_->db.Connected());
        for (const char* t : {"TASK_WAITING", "TASK_PRODUCT", "TASK_PRODUCT_SV", "TASK_PRODUCT_IX",
                              "MARKETS", "SV_CFG", "SV_CRR", "TOOLEX_G"})
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        // The rows the tests write by hand take small ids; new rows start far above them.
        for (const char* g : {"gen_task_waiting_id", "gen_task_product_id",
                              "gen_task_product_sv_id", "gen_markets_id", "gen_toolex_g_id"})
            ASSERT_TRUE(
                conn_->Exec(QStringLiteral("set generator %1 to 1000").arg(QLatin1String(g))));
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        TASK_InstallWindows();
        TaskFactory.beforeModal = nullptr;
        // Machines 3 and 4 of model 2 take waiting orders, 8 of model 3 products, 9 of model 4
        // typed orders.
        cfg_model[size_t(kModel)].task.mode = 2;
        cfg_sv[4] = TCFGSV{};
        cfg_sv[4].model = kModel;
        cfg_sv[4].nazwa = QStringLiteral("Prasa 4");
        cfg_model[3] = TCFGModel{};
        cfg_model[3].task.mode = 1;
        cfg_model[4] = TCFGModel{};
        cfg_sv[8] = TCFGSV{};
        cfg_sv[8].model = 3;
        cfg_sv[8].nazwa = QStringLiteral("Wtryskarka 8");
        cfg_sv[9] = TCFGSV{};
        cfg_sv[9].model = 4;
        cfg_sv[9].nazwa = QStringLiteral("Piła 9");
        masterCFG.max_sv = 10;
        masterCFG.task_sort = 0;
        Station();
        ASSERT_TRUE(QTest::qWaitFor([] {
            return MESTCP_klient.ClientSocket_command() &&
                   MESTCP_klient.ClientSocket_command()->state() == QAbstractSocket::ConnectedState;
        }));
        Flush();
    }

    void TearDown() override {
        TaskFactory.beforeModal = nullptr;
        TaskFactory.InstallWindows(nullptr);
        HBX.DB->BaseDataBase = before_;
        for (int sv : {4, 8, 9})
            cfg_sv[size_t(sv)] = TCFGSV{};
        cfg_model[3] = TCFGModel{};
        cfg_model[4] = TCFGModel{};
        masterCFG.max_sv = kMaxSV;
        masterCFG.task_sort = 0;
        conn_.reset();
        OperatorTest::TearDown();
    }

    void Waiting(int id, int sv, const char* name, int torder, int thide = 0, int tused = 0) {
        ASSERT_TRUE(conn_->Exec(
            "insert into TASK_WAITING (ID, SV, NAME, PRODUCT, TORDER, MODE, THIDE, TUSED, "
            "TARGET, KR, OCC, ID_KP, OWYD, OP_ID, TECHNOLOGY, PRODUCT_ID) values (?, ?, ?, ?, ?, "
            "0, ?, ?, 100, 2, 7.5, 44, 3, 1, 'spawanie', 0)",
            {id, sv, QString::fromUtf8(name), QStringLiteral("WAŁEK"), torder, thide, tused}));
    }

    int Int(const QString& sql, const QVariantList& v = {}) {
        EXPECT_TRUE(conn_->Exec(sql, v));
        conn_->q.First();
        return conn_->q.RecordCount() ? conn_->q.Fields(0).AsInteger() : -1;
    }

    static std::vector<int> Ids(const TTASK_MenagerBase& w) {
        std::vector<int> ids;
        for (int r = 0; r < w.WaitingRows(); ++r)
            ids.push_back(w.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return ids;
    }

    // Sends a marker command and waits for it: every command sent before it has arrived. The
    // commands 110 among them, which are then forgotten.
    int Flush(int command = kCmdCsv) {
        static int marker = 1000;
        const int m = ++marker;
        MESTCP_klient.send_command(1, 0, m, 0, 0, 0);
        FakeStation& st = Station();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !st.commands.empty() && st.commands.back().p1 == m &&
                   st.commands.back().command == 0;
        }));
        int csv = 0;
        for (const TMesTcpNcommand& c : st.commands) {
            if (c.command == command) {
                ++csv;
                EXPECT_EQ(c.sv, 1);
                lastCsvP1_ = c.p1;
            }
        }
        st.commands.clear();
        return csv;
    }

    // Every modal window the facade opens gets act() once it runs, then is closed.
    void OnTaskModal(std::function<void(QWidget*)> act) {
        TaskFactory.beforeModal = [act](QWidget* w) {
            QTimer::singleShot(0, w, [w, act] {
                act(w);
                if (w->isVisible())
                    w->close();
            });
        };
    }

    // A modal window being driven stays shown (hiding it would end its loop).
    static void Shot(QWidget& w, const char* name, int width, int height, bool hideAfter = true) {
        w.resize(width, height);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + name + ".png")) << name;
        if (hideAfter)
            w.hide();
    }

    // "IMPORT" of a catalogue is for administrators only, in the catalogue and as a picker;
    // open(picker) makes the window for each case.
    static void ImportIsForAdministrators(
        const std::function<std::unique_ptr<THBXC_Catalogue>(bool picker)>& open) {
        struct Case {
            const char* name;
            int profile;
            bool picker, enabled;
        } const cases[] = {{"administrator", 0, false, true},
                           {"other profile", 2, false, false},
                           {"other profile, picker", 2, true, false},
                           {"administrator, picker", 0, true, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            HBX.USR->CU.profil = c.profile;
            const std::unique_ptr<THBXC_Catalogue> w = open(c.picker);
            EXPECT_EQ(w->Button_import->isEnabled(), c.enabled);
        }
        HBX.USR->CU.profil = 0;
    }

    // What a person cannot read in a record editor as shown: each shown label that stands over
    // one of its value editors, as "label over editor".
    static QStringList LabelsOverEditors(QWidget& w) {
        const auto at = [&w](const QWidget* x) {
            return QRect(x->mapTo(&w, QPoint(0, 0)), x->size());
        };
        QStringList out;
        for (const QLabel* l : w.findChildren<QLabel*>()) {
            if (!l->isVisibleTo(&w) || l->text().isEmpty())
                continue;
            for (const TMultiEdit* e : w.findChildren<TMultiEdit*>())
                if (e->isVisibleTo(&w) && at(l).intersects(at(e)))
                    out << l->text() + QStringLiteral(" over ") + e->objectName();
        }
        return out;
    }
    // How many shown labels of w carry text.
    static int LabelsShown(QWidget& w, const QString& text) {
        int n = 0;
        for (const QLabel* l : w.findChildren<QLabel*>())
            n += l->isVisibleTo(&w) && l->text() == text ? 1 : 0;
        return n;
    }

    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
    TOrderDialog* dlg_ = nullptr;
    int lastCsvP1_ = 0;
};
