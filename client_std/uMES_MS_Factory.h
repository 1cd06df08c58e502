#pragma once
// The standard client's dashboard pages: which pages the settings switch on, their captions
// and tab images, their registration and docking in the window framework over the main
// window's page control, the broadcasts "start" and "grupa" to every slot, the activation of
// the current page and the close of them all. In POP mode the single POP page fills the
// window without a tab. The page classes come from the program; a slot without one is an
// empty place (TMES_MS_D_Empty). One global instance, MES_MS_Factory.

#include "thbx_wf.h"

#include <QtCore/QPointer>
#include <array>
#include <memory>
#include <vector>

class QTabWidget;
class TMES_Client_Setup;

// One page of the normal mode: slot, class name, caption phrase, tab image, settings flag.
struct TMsPageDef {
    int slot;
    const char* className;
    int phrase;
    int image;
    bool TMES_Client_Setup::*setting;
};

class TMES_MS_Factory {
public:
    static constexpr int kPages = 10;
    static constexpr int kPopSlot = 1;
    static constexpr int kPopImage = 45;

    static const std::array<TMsPageDef, kPages>& Pages();
    // The docking order of the slots: list, tiles, reports, board, plan, time axis,
    // notifications, group, andon, market.
    static const std::array<int, kPages>& DockOrder();
    // The slots the settings switch on, in slot order.
    static std::vector<int> RegisteredSlots(const TMES_Client_Setup& setup);

    // The page class of slot 1..10, or of the POP page.
    void SetPageClass(int slot, const THBX_FormClass& fc);
    THBX_FormClass PageClass(int slot) const;
    void SetPopClass(const THBX_FormClass& fc) { pop_class_ = fc; }

    QPointer<QTabWidget> PGC;
    std::unique_ptr<THBX_WF> WF;

    void Init(const TMES_Client_Setup& setup);
    void Init_end();
    void start();
    void changeGroup(int nr);
    void Close();

private:
    std::array<THBX_FormClass, kPages + 1> classes_;
    THBX_FormClass pop_class_;
};

extern TMES_MS_Factory MES_MS_Factory;
