#pragma once
// The facades of the orders-and-products windows: every caller (main window menus, operator
// and information panels, order tables, other catalogues) opens them through TTaskFactory, so
// the login, the editing right and the picked results are handled the same way everywhere.
// TTaskTool answers whether the order running on a machine has a product card and opens it.
// One global instance of each, TaskFactory and TaskTool; main thread only, every entry modal.
//
// The windows themselves live in the orders library above this one; it installs them through
// InstallWindows. Until then (and for the windows not built yet) an entry records its call in
// the facade log (uMES_FacadeLog.h), so buttons work and tests see what was asked.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// The windows behind the facade. Each default records "TTaskFactory.<entry>" with its
// arguments and opens nothing.
class TTaskWindows {
public:
    virtual ~TTaskWindows() = default;
    // The order manager: all machines (nrsv 0) or one machine's waiting list.
    virtual void Manager(int nrsv, bool is_login);
    // The product catalogue, editing with is_login.
    virtual void ProductCatalogue(bool is_login);
    // The product catalogue as a picker; true with the product in ret.
    virtual bool ProductPicker(TMesTaskRec& ret);
    // The market catalogue, editing with is_login.
    virtual void MarketCatalogue(bool is_login);
    // The market catalogue as a picker: the market's id (0 none) and its name.
    virtual int32_t MarketPicker(QString& name);
    // The market-to-machine assignment.
    virtual void MarketSets();
    // The stored documents' catalogue (its own login and right), and as a picker: the
    // document's id (0 none) and its name.
    virtual void FilesCatalogue();
    virtual int32_t FilesPicker(QString& name);
    // The order analysis on a copy of the order.
    virtual void Analiza(const TMesTaskRec& task, int mode, int nrsv);
    // The order-card table of a group.
    virtual void OrderCards(int grupa);
    // The product's information card for a machine (0 none), and its editor: true when saved.
    virtual void ProductCard(int32_t product_id, int nrsv);
    virtual bool ProductCardEdit(int32_t product_id);
};

class TTaskFactory {
public:
    TTaskFactory();
    ~TTaskFactory();

    // The product last picked or looked up.
    TMesTaskRec retData;
    // Name of the market last picked.
    QString ret_market_name;
    // Name of the stored file last picked.
    QString ret_file_name;

    // Called with each modal window before it is shown (tests drive the windows from here).
    std::function<void(QWidget*)> beforeModal;
    // Shows a window modally (through beforeModal); its exec result.
    int Modal(QWidget* w) const;
    void InstallWindows(std::unique_ptr<TTaskWindows> w);
    TTaskWindows& Windows() const { return *windows_; }

    bool GetProductById(int32_t product_id);
    bool get_product(int nrsv);
    bool get_productEx(int nrsv);
    bool karta_info(int32_t product_id, int nrsv);
    bool karta_info_edit(int32_t product_id);
    void kartoteka();
    int32_t market_get(int32_t id);
    void market_kartoteka();
    void market_sets();
    int32_t pliki_get(int32_t id);
    void pliki_kartoteka();
    void TaskAnaliza(const TMesTaskRec& task, int mode, int nrsv);
    void TaskMenadzer(int nrsv);
    void TaskTable(int grupa);
    void TaskWaitView(int nrsv);

private:
    std::unique_ptr<TTaskWindows> windows_;
};

class TTaskTool {
public:
    // The product card of the machine's current order.
    void task_pinfo(int nrsv);
    // Whether the machine is a plain machine with orders in use whose running order has a
    // product; callers enable their product-card buttons with it.
    bool task_use_pinfo(int nrsv) const;
};

// True when the user may edit the order catalogues ("setorder", asked without a warning).
bool TASK_CanEdit();

extern TTaskFactory TaskFactory;
extern TTaskTool TaskTool;
