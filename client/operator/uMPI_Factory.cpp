#include "uMPI_Factory.h"

#include "uMES_FacadeLog.h"
#include "uMES_HBX.h"
#include "uMES_TCP_klient.h"

#include "uMES_CFG_Rec.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QDialog>

TMPI_Factory MPI_Factory;

namespace {

void Missing(const char* entry, int arg) {
    TMesFacadeLog::Instance().Record(QString::fromLatin1(entry), {arg});
}

bool ValidMachine(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

} // namespace

int TMPI_Factory::Modal(QWidget* w) const {
    if (beforeModal)
        beforeModal(w);
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->exec() : 0;
}

void TMPI_Factory::InspektorCykli(int nrsv) {
    Missing("TMPI_Factory.InspektorCykli", nrsv);
}

void TMPI_Factory::karta_svinfo(int nrsv) {
    Missing("TMPI_Factory.karta_svinfo", nrsv);
}

void TMPI_Factory::komunikaty(int nr) {
    Missing("TMPI_Factory.komunikaty", nr);
}

void TMPI_Factory::Trend_MC(int nrsv) {
    Missing("TMPI_Factory.Trend_MC", nrsv);
}

void TMPI_Factory::TrendAG_MC(int nrsv) {
    Missing("TMPI_Factory.TrendAG_MC", nrsv);
}

void TMPI_Factory::Trend_Gr(int grupa) {
    Missing("TMPI_Factory.Trend_Gr", grupa);
}

void TMPI_Factory::Trend_GRKWH(int grupa) {
    Missing("TMPI_Factory.Trend_GRKWH", grupa);
}

void TMPI_Factory::test(int) {}

int TMPI_Factory::ContainerTarget(int nrsv) {
    if (!ValidMachine(nrsv))
        return 0;
    const int a = cfg_sv[size_t(nrsv)].kontener_as;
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
        if (const int sv = ContainerTarget(nrsv); sv != 0)
            panels_->OnOffReport(sv);
        else
            qWarning("client: container %d has no assistant in use; no on/off report", nrsv);
        break;
    default:
        break;
    }
}
