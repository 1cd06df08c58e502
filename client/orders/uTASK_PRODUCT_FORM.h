#pragma once
// The product catalogue: the list of products with marks, a status filter and group and
// keyword chips, a side grid of the order parameters, and three detail pages (keywords, linked
// machines, notes). With the editing right it adds, edits, clones and deletes products, and
// every such action tells the station to re-read the catalogue. AsSelect turns it into the
// products picker, whose OK hands the chosen product to TaskFactory.retData.

#include "thbxc_catalogue.h"

class QComboBox;
class QPlainTextEdit;

class TTASK_PRODUCT_FORM : public THBXC_Catalogue {
public:
    explicit TTASK_PRODUCT_FORM(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_FORM() override;

    THBX_Panel_Index IndexSV;
    QComboBox* ComboBox_status = nullptr;
    QPlainTextEdit* Memo_snote = nullptr;
    QPushButton* Button_karta = nullptr;
    QPushButton* Button_kartaedit = nullptr;
    QPushButton* Button_raport = nullptr;
    QPushButton* Button_analiza = nullptr;

    void BuildForm() override;
    void AsSelect() { SetGetMode(); }
    // The current row into TaskFactory.retData; false without a visible row.
    bool PickCurrent() override;

protected:
    QString ListSelect() const override;
    QString ListFilter() const override;
    void RowChanged() override;
    void DetailPage() override;
    QString PrintFooter() const override;
    void Import() override;
    std::unique_ptr<THBXC_CatalogueEdit> NewEditor() override;
    int ShowModal(QWidget* w) override;
    void BeforeEdit(int mode, int32_t source) override;
    void AfterEdit(int mode, int32_t source, THBXC_CatalogueEdit& e) override;

private:
    // The source's card texts and flags, read whole before a clone is written.
    TFIBStatement::TNamedValues card_;
    bool card_read_ = false;
};
