/*
 * Carries window openings from the factory to registered makers, and factory calls from the
 * windows back to whatever factory is installed. Open hands a request to the installed opener or
 * to Show, which makes the window, sets its fields, builds it and runs it modally, in that order.
 * When no maker yields a window, or no factory is installed, the call lands in the facade log
 * under the same "TMRP_Factory." prefix, so both cases leave the same kind of trace.
 */
#include "uMRP_Windows.h"

#include "uMES_FacadeLog.h"

#include <QtWidgets/QDialog>

// The first entry of that name wins, whereas Show passes on duplicates as well.
QVariant TMRP_Open::Field(const QString& name) const {
    for (const auto& [n, v] : fields)
        if (n == name)
            return v;
    return {};
}

QString TMRP_Open::Text() const {
    QStringList f;
    // Booleans print as 1 or 0, so nrsv=3 and simple=true give "(nrsv=3, simple=1)" after the
    // window name.
    for (const auto& [n, v] : fields)
        f << n + QLatin1Char('=') +
                 (v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString());
    return window + QLatin1Char('(') + f.join(QStringLiteral(", ")) + QLatin1Char(')') +
           (build ? QStringLiteral(" BuildForm") : QString());
}

// A second maker under the same name replaces the first.
void TMRP_Windows::Register(const QString& window, TMaker make) {
    makers_[window] = std::move(make);
}

void TMRP_Windows::Unregister(const QString& window) {
    makers_.erase(window);
}

bool TMRP_Windows::IsRegistered(const QString& window) const {
    return makers_.count(window) != 0;
}

// An installed opener takes over completely: no window appears unless it calls Show itself.
void TMRP_Windows::Open(const TMRP_Open& o) {
    if (opener_)
        opener_(o);
    else
        Show(o);
}

void TMRP_Windows::Show(const TMRP_Open& o) {
    const auto it = makers_.find(o.window);
    // A maker that returns null is treated like a missing one. The pointer owns the window until
    // this function returns, so the dialog outlives exec and is freed right after it.
    std::unique_ptr<IMRP_Window> w = it != makers_.end() ? it->second() : nullptr;
    if (!w) {
        TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.") + o.method, o.args);
        return;
    }
    // Fields go in before BuildForm because the build may depend on them.
    for (const auto& [n, v] : o.fields)
        w->SetField(n, v);
    if (o.build)
        w->BuildForm();
    QDialog* d = w->Dialog();
    // The hook receives the dialog with its fields set and its content built, just before exec
    // blocks.
    if (beforeModal)
        beforeModal(d);
    d->exec();
}

namespace {

// The factory as the facade log sees it, for programs and tests without the real one.
class TMRP_RecordingFactory final : public IMRP_Factory {
public:
    void AnalizaOEE(const TMesOEE&) override { R("AnalizaOEE"); }
    // The flag joins the integer list as 1 or 0: (true, 7, 3) is logged with the arguments 1, 7,
    // 3.
    void Board_Raport_RZ_Task(bool asTask, int32_t id, int nrsv) override {
        R("Board_Raport_RZ_Task", {asTask, id, nrsv});
    }
    void check_lista(int g) override { R("check_lista", {g}); }
    void ev_list_pz(int g) override { R("ev_list_pz", {g}); }
    void ev_list_ur(int g) override { R("ev_list_ur", {g}); }
    void hostGrua(int g) override { R("hostGrua", {g}); }
    void hostSV(int nrsv) override { R("hostSV", {nrsv}); }
    void MonthCVReport(int nrsv) override { R("MonthCVReport", {nrsv}); }
    void MonthCVTool(int32_t tid) override { R("MonthCVTool", {tid}); }
    void OnOffEvents(int nrsv) override { R("OnOffEvents", {nrsv}); }
    void OnOffEventsGr(int g) override { R("OnOffEventsGr", {g}); }
    void PodsumowanieRoku(int nrsv) override { R("PodsumowanieRoku", {nrsv}); }
    void PowerReport(int nrsv) override { R("PowerReport", {nrsv}); }
    void raport_operator(int32_t id) override { R("raport_operator", {id}); }
    void raport_operator_hds(int32_t id) override { R("raport_operator_hds", {id}); }
    void raport_operator_a() override { R("raport_operator_a"); }
    void raport_operator_act() override { R("raport_operator_act"); }
    void raport_product(int32_t id) override { R("raport_product", {id}); }
    void raport_product_a(int32_t id) override { R("raport_product_a", {id}); }
    void raport_tool(int32_t id) override { R("raport_tool", {id}); }
    void raport_zbiorczy_maszyny(int nrsv, bool simple) override {
        R("raport_zbiorczy_maszyny", {nrsv, simple});
    }
    void raport_zbiorczy_maszyny_hds(int nrsv, bool simple) override {
        R("raport_zbiorczy_maszyny_hds", {nrsv, simple});
    }
    void raport_zlecenie(int32_t id) override { R("raport_zlecenie", {id}); }
    void raport_zlecenie_hds(int32_t id) override { R("raport_zlecenie_hds", {id}); }
    void raport_zlecenie_step(int32_t id) override { R("raport_zlecenie_step", {id}); }
    void ScriptEksporter() override { R("ScriptEksporter"); }
    void PivotExporter() override { R("PivotExporter"); }
    void SETUP_Grupa(int g) override { R("SETUP_Grupa", {g}); }
    void UR_Grupa(int g) override { R("UR_Grupa", {g}); }

private:
    static void R(const char* name, const QList<int32_t>& args = {}) {
        TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.") + QLatin1String(name),
                                         args);
    }
};

} // namespace

// The installed factory is not owned, so it must live as long as it is installed. Installing null
// brings the recorder back.
IMRP_Factory& TMRP_Windows::Factory() {
    static TMRP_RecordingFactory recorder;
    return factory_ ? *factory_ : recorder;
}

TMRP_Windows& TMRP_Windows::Instance() {
    static TMRP_Windows w;
    return w;
}
