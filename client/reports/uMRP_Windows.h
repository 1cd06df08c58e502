#pragma once
// How the report factory reaches the report windows it cannot include (they live with the
// reports, the factory above them with the dashboard tabs), and how the reports reach the
// factory back. A window class registers a maker under its class name (MRP_InstallWindows for
// the hosts of this library; each report window's own library for it); the factory hands
// every opening over as a TMRP_Open. The default opening creates the window, sets its fields,
// builds it when asked, shows it modally and frees it; a class nobody registered records the
// factory's call in the facade log instead, so a menu entry whose window is missing is seen.
// Tests install a recording opener. Main thread only.

#include "tmesoee.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QDialog;

Q_DECLARE_METATYPE(TMesOEE)

// One window the factory opens: the method that asked, with its arguments; the window class;
// its fields in the order they are set; whether BuildForm runs before the modal show.
struct TMRP_Open {
    QString method; // "hostSV"
    QList<int32_t> args;
    QString window; // "TMRP_HostHD_SV"
    std::vector<std::pair<QString, QVariant>> fields;
    bool build = false;

    // The field's value; invalid when it was not set.
    QVariant Field(const QString& name) const;
    // "TMRP_HostHD_SV(nrsv=3) BuildForm", for logs and tests.
    QString Text() const;
};

// A window the factory opens: takes its fields by name, builds, and is shown as a dialog.
class IMRP_Window {
public:
    virtual ~IMRP_Window() = default;
    // A field this window does not have is ignored.
    virtual void SetField(const QString& name, const QVariant& value) = 0;
    virtual void BuildForm() {}
    virtual QDialog* Dialog() = 0;
};

// The report factory as the report windows call it (the menus of the hosts, and the views and
// reports that open further reports). TMRP_Factory implements it; the program installs it.
class IMRP_Factory {
public:
    virtual ~IMRP_Factory() = default;
    virtual void AnalizaOEE(const TMesOEE& oee) = 0;
    virtual void Board_Raport_RZ_Task(bool asTask, int32_t id_task, int nrsv) = 0;
    virtual void check_lista(int grupa) = 0;
    virtual void ev_list_pz(int grupa) = 0;
    virtual void ev_list_ur(int grupa) = 0;
    virtual void hostGrua(int grupa) = 0;
    virtual void hostSV(int nrsv) = 0;
    virtual void MonthCVReport(int nrsv) = 0;
    virtual void MonthCVTool(int32_t tid) = 0;
    virtual void OnOffEvents(int nrsv) = 0;
    virtual void OnOffEventsGr(int grupa) = 0;
    virtual void PodsumowanieRoku(int nrsv) = 0;
    virtual void PowerReport(int nrsv) = 0;
    virtual void raport_operator(int32_t user_id) = 0;
    virtual void raport_operator_hds(int32_t user_id) = 0;
    virtual void raport_operator_a() = 0;
    virtual void raport_operator_act() = 0;
    virtual void raport_product(int32_t id_product) = 0;
    virtual void raport_product_a(int32_t id_product) = 0;
    virtual void raport_tool(int32_t idt) = 0;
    virtual void raport_zbiorczy_maszyny(int nrsv, bool simple) = 0;
    virtual void raport_zbiorczy_maszyny_hds(int nrsv, bool simple) = 0;
    virtual void raport_zlecenie(int32_t task_id) = 0;
    virtual void raport_zlecenie_hds(int32_t task_id) = 0;
    virtual void raport_zlecenie_step(int32_t task_id) = 0;
    virtual void ScriptEksporter() = 0;
    virtual void PivotExporter() = 0;
    virtual void SETUP_Grupa(int grupa) = 0;
    virtual void UR_Grupa(int grupa) = 0;
};

class TMRP_Windows {
public:
    using TMaker = std::function<std::unique_ptr<IMRP_Window>()>;

    // Called with each window before its modal show (tests drive the windows from here).
    std::function<void(QDialog*)> beforeModal;

    void Register(const QString& window, TMaker make);
    void Unregister(const QString& window);
    bool IsRegistered(const QString& window) const;

    // Every opening goes to the installed opener, else to Show.
    void Open(const TMRP_Open& o);
    void InstallOpener(std::function<void(const TMRP_Open&)> opener) {
        opener_ = std::move(opener);
    }
    // Creates the window, sets its fields, builds it when asked, shows it modally and frees
    // it; an unregistered class records o.method(o.args) in the facade log.
    void Show(const TMRP_Open& o);

    // The factory the report windows call; without one installed, a recorder that puts each
    // call in the facade log.
    IMRP_Factory& Factory();
    void InstallFactory(IMRP_Factory* f) { factory_ = f; }

    static TMRP_Windows& Instance();

private:
    std::map<QString, TMaker> makers_;
    std::function<void(const TMRP_Open&)> opener_;
    IMRP_Factory* factory_ = nullptr;
};

#define MRP_Windows (TMRP_Windows::Instance())
