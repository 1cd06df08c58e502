/*
 * Makes the boards available by name to code that knows only IMRP_Window. Each small adapter owns
 * one form, turns named fields into the form's members and hands out the form as the dialog. The
 * fields have to be set before BuildForm, which reads them, and the dialog is run after that.
 */
#include "uMRP_B_Install.h"

#include "uMRP_D_EV.h"
#include "uMRP_D_TASK.h"

#include "uMRP_B_OP.h"
#include "uMRP_B_RZ_TASK.h"
#include "uMRP_Windows.h"
#include "uMRP_script.h"
#include "uTASK_Factory.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace {

// The operator board as the factory opens it: field "id_op".
class TBoardOpWindow final : public IMRP_Window {
public:
    // A name the board does not know is ignored, and a value that cannot be read as a number
    // becomes 0.
    void SetField(const QString& name, const QVariant& value) override {
        if (name == QLatin1String("id_op"))
            f_.id_op = value.toInt();
    }
    void BuildForm() override { f_.BuildForm(); }
    // The dialog is a member of this object, so the pointer is good only as long as the window
    // object lives; the caller must not delete it.
    QDialog* Dialog() override { return &f_; }

private:
    TMRP_B_OP f_;
};

// The order or machine summary board: fields "asTask", "id_task", "nrsv".
class TBoardTaskWindow final : public IMRP_Window {
public:
    void SetField(const QString& name, const QVariant& value) override {
        if (name == QLatin1String("asTask"))
            f_.asTask = value.toBool();
        else if (name == QLatin1String("id_task"))
            f_.id_task = value.toInt();
        else if (name == QLatin1String("nrsv"))
            f_.nrsv = value.toInt();
    }
    void BuildForm() override { f_.BuildForm(); }
    QDialog* Dialog() override { return &f_; }

private:
    TMRP_B_RZ_TASK f_;
};

// The export wizard's product field picks from the product catalogue.
bool PickProduct(int32_t& id, QString& name) {
    // On false, id and name keep what the caller passed in.
    if (!TaskFactory.get_productEx(0))
        return false;
    id = TaskFactory.retData.product_id;
    name = TaskFactory.retData.product_name;
    return true;
}

} // namespace

void MRP_InstallBoardWindows() {
    TMRP_script::PickProduct = PickProduct;
    MRP_Windows.Register(QStringLiteral("TMRP_B_OP"),
                         [] { return std::unique_ptr<IMRP_Window>(new TBoardOpWindow()); });
    MRP_Windows.Register(QStringLiteral("TMRP_B_RZ_TASK"),
                         [] { return std::unique_ptr<IMRP_Window>(new TBoardTaskWindow()); });
    MRP_InstallEventViews();
    MRP_InstallOrderViews();
}
