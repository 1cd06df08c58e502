/*
 * Carries out the facade's window calls, mostly by creating a window on the stack, setting its
 * inputs and running it through TaskFactory.Modal. Results are read after Modal returns, while the
 * window still exists. In the pickers and the card editor a Tag of 10 means accepted, and any
 * other value counts as cancelled.
 */
#include "uTASK_Windows.h"

#include "uMARKET.h"
#include "uMES_Files_Form.h"
#include "uMARKET_Set.h"
#include "uTASK_Factory.h"
#include "uTASK_Menager.h"
#include "uTASK_PRODUCT_FORM.h"
#include "uTASK_PRODUCT_KINFO.h"
#include "uTASK_PRODUCT_KINFO_EDIT.h"
#include "uTASK_Analiza.h"
#include "uTASK_TABLE.h"

#include <memory>

namespace {

class TOrderWindows : public TTaskWindows {
public:
    void Manager(int nrsv, bool is_login) override {
        // Machine 0 stands for no particular machine and opens the general manager.
        if (nrsv == 0) {
            TTASK_Menager w;
            w.is_login = is_login;
            w.BuildForm();
            TaskFactory.Modal(&w);
            return;
        }
        TTASK_MenagerSV w;
        w.is_login = is_login;
        w.nrsv = nrsv;
        w.BuildForm();
        TaskFactory.Modal(&w);
    }

    void ProductCatalogue(bool is_login) override {
        TTASK_PRODUCT_FORM w;
        w.is_login = is_login;
        w.BuildForm();
        TaskFactory.Modal(&w);
    }

    bool ProductPicker(TMesTaskRec& ret) override {
        TTASK_PRODUCT_FORM w;
        w.AsSelect();
        TaskFactory.Modal(&w);
        if (w.Tag != 10)
            return false;
        // The picked product travels through the shared TaskFactory.retData, so it is copied out
        // at once. On a cancel ret keeps its old contents.
        ret = TaskFactory.retData;
        return true;
    }

    void MarketCatalogue(bool is_login) override {
        TMARKET w;
        w.is_login = is_login;
        w.BuildForm();
        TaskFactory.Modal(&w);
    }

    int32_t MarketPicker(QString& name) override {
        TMARKET w;
        w.SetSelect();
        TaskFactory.Modal(&w);
        // A cancel returns 0 and leaves name untouched, so callers should test the id first.
        if (w.Tag != 10)
            return 0;
        name = w.ret_name;
        return w.ret_id;
    }

    void FilesCatalogue() override { TFiles_Form::Kartoteka(); }
    int32_t FilesPicker(QString& name) override { return TFiles_Form::Pick(&name); }
    void Analiza(const TMesTaskRec& task, int mode, int nrsv) override {
        TTASK_Analiza w;
        w.tz = task;
        // The mode is narrowed to one byte, so only 0..255 arrive unchanged.
        w.mode = uint8_t(mode);
        w.nrsv = nrsv;
        TaskFactory.Modal(&w);
    }

    void OrderCards(int grupa) override {
        TTASK_TABLE w;
        w.grupa_nr = grupa;
        TaskFactory.Modal(&w);
    }

    void ProductCard(int32_t product_id, int nrsv) override {
        TTASK_PRODUCT_KINFO w;
        w.pid = product_id;
        w.nrsv = nrsv;
        TaskFactory.Modal(&w);
    }

    bool ProductCardEdit(int32_t product_id) override {
        TTASK_PRODUCT_KINFO_EDIT w;
        w.pid = product_id;
        TaskFactory.Modal(&w);
        return w.Tag == 10;
    }

    void MarketSets() override {
        TMARKET_Set w;
        TaskFactory.Modal(&w);
    }
};

} // namespace

// TaskFactory takes over ownership of the installed object.
void TASK_InstallWindows() {
    TaskFactory.InstallWindows(std::make_unique<TOrderWindows>());
}
