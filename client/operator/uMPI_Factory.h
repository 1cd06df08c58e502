#pragma once
// The only way into the information side of the client: the information panel of a machine
// (chosen by the machine's kind), and the cycle inspector, machine card, message board and
// monthly trends. Every entry creates its window, hands it the machine or group, shows it
// modally and frees it. One global instance, MPI_Factory; main thread only.
//
// An entry whose window the program did not install (tests of the windows that call the
// facade) records its call in the facade log (uMES_FacadeLog.h) instead.

#include <functional>
#include <memory>

class QWidget;

// The panel windows themselves live above the dashboard tabs (they embed the event list and
// the trend drawing), so the facade reaches them through this interface, which the program
// installs (MPI_InstallPanels). Each call shows its window modally and returns after it closed.
class IMPI_Panels {
public:
    virtual ~IMPI_Panels() = default;
    // The panel of a production machine, in the full-HD layout or the standard one.
    virtual void Machine(int nrsv, bool hd) = 0;
    virtual void Aggregate(int nrsv) = 0;
    // The on/off events report of a machine.
    virtual void OnOffReport(int nrsv) = 0;
};

// The windows behind the entries other than the panels. The program installs them (the
// operator library's own windows with MPI_WindowOpeners, the fast help from the shell above).
struct TMPI_Openers {
    std::function<void(int nrsv)> InspektorCykli, karta_svinfo, Trend_MC, TrendAG_MC;
    std::function<void(int grupa)> Trend_Gr, Trend_GRKWH;
    std::function<void()> komunikaty, FastHelp;
};

// The openers of the monthly trends, the machine card, the cycle inspector and the message
// board (the full-HD or the standard trend window by the program's layout).
TMPI_Openers MPI_WindowOpeners();

class TMPI_Factory {
public:
    // Called with each window before it is shown modally (tests drive the windows from here).
    std::function<void(QWidget*)> beforeModal;

    void InspektorCykli(int nrsv);
    void karta_svinfo(int nrsv);
    // The message board; the number is not used.
    void komunikaty(int nr);
    // The information panel that fits the machine's kind: the machine panel (full-HD or
    // standard layout), the aggregate panel, or for an on/off container the on/off report of
    // the machine its assistant serves. The link's single-machine polling found at the call
    // is back when the panel has closed.
    void sv_panel_info(int nrsv);
    void Trend_MC(int nrsv);
    void TrendAG_MC(int nrsv);
    void Trend_Gr(int grupa);
    void Trend_GRKWH(int grupa);
    // The fast help of the panels.
    void FastHelp();
    void test(int nrsv);

    void InstallOpeners(TMPI_Openers openers) { openers_ = std::move(openers); }

    // Without installed panels sv_panel_info records its call in the facade log.
    void InstallPanels(std::shared_ptr<IMPI_Panels> panels) { panels_ = std::move(panels); }
    bool HasPanels() const { return panels_ != nullptr; }

    // Shows a window modally (through beforeModal first); its exec result.
    int Modal(QWidget* w) const;

    // The machine whose on/off report stands for container nrsv: the machine its assistant
    // serves; 0 when the container has no assistant in use.
    static int ContainerTarget(int nrsv);

private:
    std::shared_ptr<IMPI_Panels> panels_;
    TMPI_Openers openers_;
};

extern TMPI_Factory MPI_Factory;
