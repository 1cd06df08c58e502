#pragma once
// The operator panel's tests: one offscreen application with the phrase table and phrase
// lists of a started client, the test dialog behind HBX.D, a recorder of the commands the
// panel sends, and machines set up in the live arrays.

#include "test_dialog.h"
#include "uMPO_Factory.h"
#include "uMPO_Link.h"
#include "user_input.h"

#include "mes_phrases.h"
#include "thbx_usr.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"

#include "hbx_program_face.h"
#include "hbx_program_icon.h"
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The test dialog with a scripted large calculator, whole and decimal: each call takes the next
// answer, nullopt (or none left) being a cancel, which answers the start value.
class TCalcDialog : public TTestDialog {
public:
    std::deque<std::optional<int32_t>> calcs;
    std::deque<std::optional<double>> calcFloats;
    QStringList calcCaptions;
    QList<int32_t> calcStarts;

    int32_t bigCalcInt(const QString& wn, int32_t aStartValue) override {
        calcCaptions << wn;
        calcStarts << aStartValue;
        return Next(calcs, aStartValue);
    }

    double bigCalcFloat(const QString& wn, double aStartValue) override {
        calcCaptions << wn;
        return Next(calcFloats, aStartValue);
    }

private:
    template <class T> static T Next(std::deque<std::optional<T>>& answers, T start) {
        if (answers.empty())
            return start;
        const std::optional<T> v = answers.front();
        answers.pop_front();
        return v ? *v : start;
    }
};

inline QApplication& OperatorApp() {
    static int argc = 1;
    static char name[] = "test_client_operator";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        HBX_UseProgramFace(); // the face the programs draw in
        HBX_UseProgramIcon(THBX_Program::Client);
        return made;
    }();
    static const bool ready = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        MES_LoadPhrases(nullptr);
        MES_FillPhraseLists();
        MES_RegisterPermissions();
        SVA.Create();
        return true;
    }();
    Q_UNUSED(ready);
    return *app;
}

inline QString OperatorScreensDir() {
    const QString d = QStringLiteral(VINTU_SCREENS_DIR);
    QDir().mkpath(d);
    return d;
}

// Fixture: fresh machine tables, a recorder behind the facade, a test dialog and a logged-in
// user "Anna Nowak" (id 7) holding every permission, with a running timed session.
class OperatorTest : public ::testing::Test {
protected:
    static constexpr int kSV = 3;
    static constexpr int kModel = 2;

    void SetUp() override {
        OperatorApp();
        {
            auto d = std::make_unique<TCalcDialog>();
            dialog_ = d.get();
            HBX.InstallDialog(std::move(d));
        }
        sent_.clear();
        MPO_Factory.sender = [this](const TMPO_Command& c) { sent_.push_back(c); };
        MPO_Factory.beforeModal = nullptr;
        MPO_SetOneSV(0);
        cfg_model[size_t(kModel)] = TCFGModel{};
        cfg_sv[size_t(kSV)] = TCFGSV{};
        cfg_sv[size_t(kSV)].model = kModel;
        cfg_sv[size_t(kSV)].nazwa = QStringLiteral("Prasa <P1> & Co");
        SVData[size_t(kSV)] = TSVData{};
        SVDataCrr[size_t(kSV)] = TSVDataCrr{};
        SVA[kSV].State = TSVStateClass{};
        SVA[kSV].Task = TSVTaskClass{};
        LogIn(7);
    }

    void TearDown() override {
        MPO_Factory.sender = nullptr;
        MPO_Factory.beforeModal = nullptr;
        HBX.USR->wyloguj();
    }

    static void LogIn(int id) {
        THBX_USER& u = HBX.USR->CU;
        u = THBX_USER{};
        u.id = id;
        u.zalogowany = true;
        u.user2 = QStringLiteral("Nowak Anna");
        u.uprawnienia.fill(true);
        HBX.USR->Cfg.log_time = 30;
        HBX.USR->logowanie_z_timerem_restart();
    }

    static void SetStatus(int nrsv, int nr, int nrR = 0) {
        SVData[size_t(nrsv)].NrStatus = uint8_t(nr);
        SVData[size_t(nrsv)].NrStatusR = uint8_t(nrR);
        TSVStateStatus& s = SVA[nrsv].State.Status;
        s.nr = uint8_t(nr);
        s.nazwa = MesToolRef().Status.GetName(nr, true);
        s.bgColor = MesToolRef().Status.getBGColor(nr);
        s.Color = MesToolRef().Status.getColor(nr);
    }

    // A person sees the window before clicking in it.
    static void Show(QWidget& w) {
        w.show();
        QApplication::processEvents();
    }

    // Every modal window the facade opens gets act() once it runs, then is closed.
    void OnModal(std::function<void(QWidget*)> act) {
        MPO_Factory.beforeModal = [this, act](QWidget* w) {
            ++modals_;
            QTimer::singleShot(0, w, [w, act] {
                act(w);
                if (w->isVisible())
                    w->close();
            });
        };
    }

    int modals_ = 0;
    TCalcDialog* dialog_ = nullptr;
    std::vector<TMPO_Command> sent_;
};
