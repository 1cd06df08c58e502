/*
 * Routes requests for information windows to the functions or panels the program installed, and
 * records the call in the facade log when there are none. Most entries go through Open, while
 * sv_panel_info checks the machine, picks a panel by its configured kind and puts the link's
 * polling mode back afterwards. MPI_WindowOpeners fills every opener except FastHelp, so that one
 * has to be added before the set goes to InstallOpeners.
 */
#include "uMPI_Factory.h"

#include "uMES_FacadeLog.h"
#include "uMES_HBX.h"
#include "uMES_TCP_klient.h"
#include "uMPI_IC.h"
#include "uMPI_Message.h"
#include "uMPI_SVINFO.h"
#include "uMPI_TrendAG_MC.h"
#include "uMPI_TrendHD_MC.h"
#include "uMPI_Trend_GR.h"
#include "uMPI_Trend_MC.h"
#include "uMPI_Trend_kWh.h"

#include "uMES_CFG_Rec.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QDialog>

TMPI_Factory MPI_Factory;

namespace {

void Missing(const char* entry, int arg) {
    TMesFacadeLog::Instance().Record(QString::fromLatin1(entry), {arg});
}

// Opens the installed window; without one the call is recorded.
template <class... A>
void Open(const char* entry, const std::function<void(A...)>& opener, int arg, A... a) {
    // arg serves the log record alone; the opener gets a..., which is empty for komunikaty, so
    // that entry's number never reaches its window.
    if (opener)
        opener(a...);
    else
        Missing(entry, arg);
}

bool ValidMachine(int nrsv) {
    // Machine numbers start at 1. Both callers test this before they index cfg_sv.
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

} // namespace

int TMPI_Factory::Modal(QWidget* w) const {
    if (beforeModal)
        beforeModal(w);
    // A widget that is not a QDialog is not shown and gives 0, though beforeModal has already been
    // called with it.
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->exec() : 0;
}

void TMPI_Factory::InspektorCykli(int nrsv) {
    Open("TMPI_Factory.InspektorCykli", openers_.InspektorCykli, nrsv, nrsv);
}

void TMPI_Factory::karta_svinfo(int nrsv) {
    Open("TMPI_Factory.karta_svinfo", openers_.karta_svinfo, nrsv, nrsv);
}

void TMPI_Factory::komunikaty(int nr) {
    Open("TMPI_Factory.komunikaty", openers_.komunikaty, nr);
}

void TMPI_Factory::Trend_MC(int nrsv) {
    Open("TMPI_Factory.Trend_MC", openers_.Trend_MC, nrsv, nrsv);
}

void TMPI_Factory::TrendAG_MC(int nrsv) {
    Open("TMPI_Factory.TrendAG_MC", openers_.TrendAG_MC, nrsv, nrsv);
}

void TMPI_Factory::Trend_Gr(int grupa) {
    Open("TMPI_Factory.Trend_Gr", openers_.Trend_Gr, grupa, grupa);
}

void TMPI_Factory::Trend_GRKWH(int grupa) {
    Open("TMPI_Factory.Trend_GRKWH", openers_.Trend_GRKWH, grupa, grupa);
}

void TMPI_Factory::FastHelp() {
    if (openers_.FastHelp)
        openers_.FastHelp();
    else
        TMesFacadeLog::Instance().Record(QStringLiteral("TMES_MS_FastHelp.ShowModal"));
}

void TMPI_Factory::test(int) {}

TMPI_Openers MPI_WindowOpeners() {
    TMPI_Openers o;
    o.InspektorCykli = [](int nrsv) { TMPI_IC::Show(nrsv); };
    o.karta_svinfo = [](int nrsv) { TMPI_SVINFO::Show(nrsv); };
    o.komunikaty = [] { TMPI_Message::Show(); };
    o.Trend_MC = [](int nrsv) {
        // The layout is asked for at each opening, not when the openers are built.
        if (QMES_HBX.ClientHD())
            TMPI_TrendHD_MC::Show(nrsv);
        else
            TMPI_Trend_MC::Show(nrsv);
    };
    o.TrendAG_MC = [](int nrsv) { TMPI_TrendAG_MC::Show(nrsv); };
    o.Trend_Gr = [](int grupa) { TMPI_Trend_GR::Show(grupa); };
    o.Trend_GRKWH = [](int grupa) { TMPI_Trend_kWh::Show(grupa); };
    return o;
}

int TMPI_Factory::ContainerTarget(int nrsv) {
    if (!ValidMachine(nrsv))
        return 0;
    const int a = cfg_sv[size_t(nrsv)].kontener_as;
    // kontener_as counts from 1: a value of 3 leads to cfg_as[3].sv if that entry is in use, while
    // 0 or a number above kMaxAS is turned away before it can index the table.
    if (a < 1 || a > kMaxAS || !cfg_as[size_t(a)].use)
        return 0;
    return cfg_as[size_t(a)].sv;
}

void TMPI_Factory::sv_panel_info(int nrsv) {
    if (!ValidMachine(nrsv)) {
        qWarning("client: no information panel for machine %d (outside 1..%d)", nrsv, kMaxSlots);
        return;
    }
    if (!panels_) {
        Missing("TMPI_Factory.sv_panel_info", nrsv);
        return;
    }
    // The panels switch the link to their machine; whoever called finds its own mode again
    // (0 polls the group; the board tab keeps polling its machine), also when a panel throws.
    const int32_t found = MESTCP_klient.get_one_sv;
    const auto back = qScopeGuard([found] { MESTCP_klient.get_one_sv = found; });
    switch (cfg_sv[size_t(nrsv)].FC.tryb) {
    case 0:
        panels_->Machine(nrsv, QMES_HBX.ClientHD());
        break;
    case 1:
        panels_->Aggregate(nrsv);
        break;
    case 2:
        // 0 also comes back when the assistant is in use but its own sv is 0; that case ends in
        // the same warning.
        if (const int sv = ContainerTarget(nrsv); sv != 0)
            panels_->OnOffReport(sv);
        else
            qWarning("client: container %d has no assistant in use; no on/off report", nrsv);
        break;
    // A kind outside 0..2 opens nothing and leaves no message.
    default:
        break;
    }
}
