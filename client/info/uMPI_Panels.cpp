/*
 * Opens machine panel windows on the factory's request: each is created for one call, given its
 * machine slot and run through MPI_Factory.Modal, while the on/off report goes to MRP_Factory.
 */
#include "uMPI_Panels.h"

#include "uMPI_Factory.h"
#include "uMPI_Panel1.h"
#include "uMPI_PanelAG.h"
#include "uMPI_PanelHD1.h"
#include "uMRP_Factory.h"

#include <memory>

namespace {

class TMPI_PanelWindows : public IMPI_Panels {
public:
    void Machine(int nrsv, bool hd) override {
        if (hd)
            Show<TMPI_PanelHD1>(nrsv);
        else
            Show<TMPI_Panel1>(nrsv);
    }
    void Aggregate(int nrsv) override { Show<TMPI_PanelAG>(nrsv); }
    void OnOffReport(int nrsv) override { MRP_Factory.OnOffEvents(nrsv); }

private:
    template <class TWindow> static void Show(int nrsv) {
        auto w = std::make_unique<TWindow>();
        // The constructor takes no slot, so it must be set before Modal runs.
        w->nrsv = nrsv;
        // w keeps ownership and destroys the window on return, so the pointer must not be kept
        // after this call.
        MPI_Factory.Modal(w.get());
    }
};

} // namespace

void MPI_InstallPanels() {
    MPI_Factory.InstallPanels(std::make_shared<TMPI_PanelWindows>());
}
