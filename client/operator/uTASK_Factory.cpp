/*
 * Opens the order, product, market and file windows on behalf of the program. TTaskFactory asks
 * for a login where one is needed and passes the call to the installed TTaskWindows, whose base
 * versions only record the call and report that nothing was picked. What a picker chose is left in
 * retData, ret_market_name or ret_file_name, to be read after a successful call. get_product and
 * TaskWaitView go to the operator panel's own windows instead. TTaskTool decides from a machine's
 * running order whether there is a product card to open.
 */
#include "uTASK_Factory.h"

#include "uMPO_Factory.h"
#include "uMPO_Task_Product.h"

#include "uMES_FacadeLog.h"

#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QDialog>

TTaskFactory TaskFactory;
TTaskTool TaskTool;

namespace {

// Record("TaskMenadzer", {3}) logs "TTaskFactory.TaskMenadzer" with the argument 3.
void Record(const char* entry, const QList<int32_t>& args = {}) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.") + QLatin1String(entry), args);
}

// True implies that HBX.USR is set, which market_sets relies on when it uses the pointer
// unchecked.
bool Login() {
    return HBX.USR && HBX.USR->logowanie_z_timerem();
}

void LoginRestart() {
    if (HBX.USR)
        HBX.USR->logowanie_z_timerem_restart();
}

} // namespace

bool TASK_CanEdit() {
    return HBX.USR && HBX.USR->PTU(QStringLiteral("setorder"), false);
}

// ---- windows not installed

void TTaskWindows::Manager(int nrsv, bool) {
    Record("TaskMenadzer", {nrsv});
}

void TTaskWindows::ProductCatalogue(bool) {
    Record("kartoteka");
}

// The record passed in stays untouched, and false makes get_productEx keep the old retData.
bool TTaskWindows::ProductPicker(TMesTaskRec&) {
    Record("get_productEx");
    return false;
}

void TTaskWindows::MarketCatalogue(bool) {
    Record("market_kartoteka");
}

// 0 stands for nothing picked; market_get then leaves the last name alone. FilesPicker works the
// same way for pliki_get.
int32_t TTaskWindows::MarketPicker(QString&) {
    Record("market_get");
    return 0;
}

void TTaskWindows::FilesCatalogue() {
    Record("pliki_kartoteka");
}

int32_t TTaskWindows::FilesPicker(QString&) {
    Record("pliki_get");
    return 0;
}

void TTaskWindows::Analiza(const TMesTaskRec& task, int mode, int nrsv) {
    Record("TaskAnaliza", {task.id, mode, nrsv});
}

void TTaskWindows::OrderCards(int grupa) {
    Record("TaskTable", {grupa});
}

void TTaskWindows::ProductCard(int32_t product_id, int nrsv) {
    Record("karta_info", {product_id, nrsv});
}

bool TTaskWindows::ProductCardEdit(int32_t product_id) {
    Record("karta_info_edit", {product_id});
    return false;
}

void TTaskWindows::MarketSets() {
    Record("market_sets");
}

// ---- facade

TTaskFactory::TTaskFactory() : windows_(std::make_unique<TTaskWindows>()) {}

TTaskFactory::~TTaskFactory() = default;

// beforeModal sees the window before it is run. A widget that is not a QDialog is not shown and
// gives 0, the same value as a rejected dialog.
int TTaskFactory::Modal(QWidget* w) const {
    if (beforeModal)
        beforeModal(w);
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->exec() : 0;
}

// Null puts the recording base version back, so windows_ is never null and the other methods call
// it without a check. The former set is destroyed here.
void TTaskFactory::InstallWindows(std::unique_ptr<TTaskWindows> w) {
    windows_ = w ? std::move(w) : std::make_unique<TTaskWindows>();
}

bool TTaskFactory::GetProductById(int32_t product_id) {
    // Cleared first, so that a failed lookup does not leave the names of an earlier product. The
    // other fields of retData are not touched.
    retData.product_name.clear();
    retData.product_name_r.clear();
    if (!HBX.DB || !HBX.DB->BaseDataBase)
        return false;
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e = FIB_Execute(
        &q, {QStringLiteral("select id, name,namel from task_product where id=:id"), {product_id}});
    // A failed query and an unknown id give the same answer.
    if (!e.IsEmpty() || q.RecordCount() == 0)
        return false;
    q.First();
    retData.product_name = q.FieldByName(QStringLiteral("NAME")).AsString();
    retData.product_name_r = q.FieldByName(QStringLiteral("NAMEL")).AsString();
    return true;
}

bool TTaskFactory::get_product(int nrsv) {
    // The operator's product choice of the machine, as a picker.
    auto d = std::make_unique<TMPO_Task_Product>();
    d->nrsv = nrsv;
    d->mode_sel = true;
    // The pick writes the product's fields only; what the caller set in the others stays.
    d->retData = retData;
    Modal(d.get());
    // The pick is told by Tag 10, not by the result of Modal; with another Tag retData stays as it
    // was.
    if (d->Tag != 10)
        return false;
    retData = d->retData;
    return true;
}

// Replaces the whole of retData with a fresh record, unlike get_product: fields the caller had set
// before are lost on a pick.
bool TTaskFactory::get_productEx(int) {
    TMesTaskRec picked;
    if (!windows_->ProductPicker(picked))
        return false;
    retData = picked;
    return true;
}

// The result is false even when a card was shown; only karta_info_edit passes on an answer from
// the window.
bool TTaskFactory::karta_info(int32_t product_id, int nrsv) {
    windows_->ProductCard(product_id, nrsv);
    return false;
}

bool TTaskFactory::karta_info_edit(int32_t product_id) {
    return windows_->ProductCardEdit(product_id);
}

void TTaskFactory::kartoteka() {
    if (!Login())
        return;
    // The right is asked for after the login, so it is that of the user who is logged in now.
    // Without it the catalogue still opens, with false passed.
    windows_->ProductCatalogue(TASK_CanEdit());
    LoginRestart();
}

int32_t TTaskFactory::market_get(int32_t) {
    QString name;
    const int32_t id = windows_->MarketPicker(name);
    if (id != 0)
        ret_market_name = name;
    return id;
}

void TTaskFactory::market_kartoteka() {
    if (!Login())
        return;
    windows_->MarketCatalogue(TASK_CanEdit());
    LoginRestart();
}

void TTaskFactory::market_sets() {
    if (!Login())
        return;
    // Here the right decides whether the window opens at all, and LoginRestart runs in both cases.
    if (HBX.USR->PTU(QStringLiteral("setorder"), true))
        windows_->MarketSets();
    LoginRestart();
}

int32_t TTaskFactory::pliki_get(int32_t) {
    QString name;
    const int32_t id = windows_->FilesPicker(name);
    if (id != 0)
        ret_file_name = name;
    return id;
}

void TTaskFactory::pliki_kartoteka() {
    windows_->FilesCatalogue();
}

void TTaskFactory::TaskAnaliza(const TMesTaskRec& task, int mode, int nrsv) {
    // The reference may point to a record that changes while the window is open; the copy holds
    // the order as it was at the call.
    const TMesTaskRec copy = task;
    windows_->Analiza(copy, mode, nrsv);
}

// 0 means no particular machine and needs a login first; a refused login opens nothing.
void TTaskFactory::TaskMenadzer(int nrsv) {
    if (nrsv == 0) {
        if (!Login())
            return;
        windows_->Manager(0, TASK_CanEdit());
        LoginRestart();
        return;
    }
    // One machine's list opens at once, editable by whoever is logged in with the right.
    windows_->Manager(nrsv, TASK_CanEdit());
}

void TTaskFactory::TaskTable(int grupa) {
    windows_->OrderCards(grupa);
}

void TTaskFactory::TaskWaitView(int nrsv) {
    MPO_Factory.NewTaskTask(nrsv, true);
}

// ---- product card of the running order

void TTaskTool::task_pinfo(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    // An order without a product (a manual order) has no card: nothing opens for it.
    const TMesTaskRec& t = SVDataCrr[size_t(nrsv)].Task;
    if (t.id != 0 && t.product_id != 0)
        TaskFactory.karta_info(t.product_id, nrsv);
}

// Stricter than task_pinfo, which does not look at the machine's two mode settings: a caller that
// must respect them has to ask here first. With both at 0, an order with id 7 and product_id 0
// still gives false.
bool TTaskTool::task_use_pinfo(int nrsv) const {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return false;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    if (sv.FC.tryb != 0 || sv.FC.task_use_mode != 0)
        return false;
    const TMesTaskRec& t = SVDataCrr[size_t(nrsv)].Task;
    return t.id != 0 && t.product_id != 0;
}
