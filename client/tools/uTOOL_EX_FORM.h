#pragma once
// The consumable-tool catalogue ("Kartoteka narzędzi eksploatacyjnych"): the list with marks
// and a group chip, the description and photos of the current tool and its wear history over a
// time range with a kind filter and a summary. With the editing right it adds, edits, clones
// and deletes consumable tools. SetGetMode makes it the picker, whose OK leaves the chosen id in
// t_id.

#include "thbxc_catalogue.h"
#include "uTOOL_Rules.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TMesMultiTimeSelector;

class TTOOL_EX_FORM : public THBXC_Catalogue {
public:
    explicit TTOOL_EX_FORM(QWidget* parent = nullptr);
    ~TTOOL_EX_FORM() override;

    THBXC_DataObject HDO;
    THBXC_DataViewSimple HDV;
    TMesMultiTimeSelector* multiDT = nullptr;
    TToolexWear wear;

    QPlainTextEdit* Memo_note = nullptr;
    QComboBox* ComboBox_mode = nullptr;
    QLabel* Panel_nesuma = nullptr;
    QPushButton* Button_window = nullptr;

    bool ds2_getdata();
    // A choice on the list does nothing here: only the picker's OK chooses.
    void dv_action(int action) override;
    int HistoryRows() const;
    // The picker's OK: the current id (0 without a row) and result 10.
    void GetOK();
    bool PickCurrent() override;

protected:
    QString ListSelect() const override;
    void RowChanged() override;
    void DetailPage() override;
    void Import() override;
    std::unique_ptr<THBXC_CatalogueEdit> NewEditor() override;
    int ShowModal(QWidget* w) override;
    void BeforeEdit(int mode, int32_t source) override;
    void AfterEdit(int mode, int32_t source, THBXC_CatalogueEdit& e) override;

private:
    int32_t source_foto1_ = 0;
    int32_t source_foto2_ = 0;
};
