/*
 * Connects a table of page definitions with the window framework. The program sets PGC and the
 * page classes first, then calls Init, which creates WF and registers and docks the pages.
 * Init_end, start, changeGroup and Close pass on to WF and do nothing before Init.
 */
#include "uMES_MS_Factory.h"

#include "uHBX_CORE.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_MS_D_Empty.h"

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

TMES_MS_Factory MES_MS_Factory;

// Entries must stay in slot order without gaps, because other methods find a slot at index slot -
// 1: slot 8 is entry 7.
const std::array<TMsPageDef, TMES_MS_Factory::kPages>& TMES_MS_Factory::Pages() {
    static const std::array<TMsPageDef, kPages> pages = {{
        {1, "TMES_MS_D_SVLista", 637, 15, &TMES_Client_Setup::v_lista},
        {2, "TMES_MS_D_Panele", 638, 65, &TMES_Client_Setup::v_panele},
        {3, "TMES_MS_D_Board", 639, 65, &TMES_Client_Setup::v_board},
        {4, "TMES_MS_D_Plan", 640, 65, &TMES_Client_Setup::v_plan},
        {5, "TMES_MS_D_Trend", 641, 36, &TMES_Client_Setup::v_trend},
        {6, "TMES_MS_D_SVEV", 502, 79, &TMES_Client_Setup::v_svev},
        {7, "TMES_MS_D_Grupa", 642, 15, &TMES_Client_Setup::v_grupa},
        {8, "TMES_MS_D_Andon", 643, 26, &TMES_Client_Setup::v_andon},
        {9, "TMES_MS_D_Market", 644, 45, &TMES_Client_Setup::v_market},
        {10, "TMES_MS_D_Reports", 645, 45, &TMES_Client_Setup::v_reports},
    }};
    return pages;
}

// Each slot appears exactly once; slot 10 comes third, so tab order differs from slot order.
const std::array<int, TMES_MS_Factory::kPages>& TMES_MS_Factory::DockOrder() {
    static const std::array<int, kPages> order = {1, 2, 10, 3, 4, 5, 6, 7, 8, 9};
    return order;
}

std::vector<int> TMES_MS_Factory::RegisteredSlots(const TMES_Client_Setup& setup) {
    std::vector<int> out;
    for (const TMsPageDef& p : Pages())
        if (setup.*p.setting)
            out.push_back(p.slot);
    return out;
}

void TMES_MS_Factory::SetPageClass(int slot, const THBX_FormClass& fc) {
    // classes_ has one element more than there are pages, so the slot is the index itself and
    // element 0 stays empty.
    if (slot >= 1 && slot <= kPages)
        classes_[size_t(slot)] = fc;
}

THBX_FormClass TMES_MS_Factory::PageClass(int slot) const {
    if (slot < 1 || slot > kPages)
        return {};
    const THBX_FormClass& fc = classes_[size_t(slot)];
    return fc.isEmpty()
               ? TMES_MS_D_Empty::Class(QString::fromLatin1(Pages()[size_t(slot - 1)].className))
               : fc;
}

void TMES_MS_Factory::Init(const TMES_Client_Setup& setup) {
    WF = std::make_unique<THBX_WF>(PGC);
    WF->PGCBindEvent();
    if (setup.pop_mode) {
        const THBX_FormClass fc = pop_class_.isEmpty()
                                      ? TMES_MS_D_Empty::Class(QStringLiteral("TMES_MS_D_POP"))
                                      : pop_class_;
        WF->RegisterW(kPopSlot, fc, QStringLiteral("POP"));
        WF->DockW(kPopSlot, kPopImage);
        if (PGC)
            PGC->tabBar()->hide();
        // Leaving here matters because POP takes slot 1, which the list page would otherwise
        // register as well.
        return;
    }
    for (int slot : RegisteredSlots(setup))
        WF->RegisterW(slot, PageClass(slot), slang(Pages()[size_t(slot - 1)].phrase));
    // Runs over all ten slots, including those switched off above, so DockW has to accept a slot
    // that was never registered.
    for (int slot : DockOrder())
        WF->DockW(slot, Pages()[size_t(slot - 1)].image);
}

void TMES_MS_Factory::Init_end() {
    if (WF)
        WF->PCChange();
}

void TMES_MS_Factory::start() {
    if (WF)
        for (int slot = 1; slot <= THBX_WF::kSlots; ++slot)
            WF->CommandNr(slot, QStringLiteral("start"), 0, 0);
}

// The group number travels as the first argument to every framework slot, not just to the ten
// pages.
void TMES_MS_Factory::changeGroup(int nr) {
    if (WF)
        for (int slot = 1; slot <= THBX_WF::kSlots; ++slot)
            WF->CommandNr(slot, QStringLiteral("grupa"), nr, 0);
}

void TMES_MS_Factory::Close() {
    if (WF)
        WF->closeAll();
}
