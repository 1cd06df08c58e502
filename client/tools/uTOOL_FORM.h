#pragma once
// The tool catalogue ("Kartoteka narzędzi"): the list of tools with marks, a state combo,
// group and keyword chips, bar-code and id find, a side grid of the tool's parameters and
// four detail pages (description, keywords, photos with the stored document, the machines that
// run an order with the tool). With the editing right it adds, edits, clones and deletes
// tools, each announced to the station with command 110 (p1 3). SetGetMode turns it into the
// tools picker, whose OK hands the chosen tool to ToolFactory.retData.

#include "thbxc_catalogue.h"
#include "uTOOL_Rules.h"

class QComboBox;
class QPlainTextEdit;
class THBX_HTMLabel;
class TMultiEdit;

class TTOOL_FORM : public THBXC_Catalogue {
public:
    explicit TTOOL_FORM(QWidget* parent = nullptr);
    ~TTOOL_FORM() override;

    QComboBox* ComboBox_state = nullptr;
    QPlainTextEdit* Memo_note = nullptr;
    THBX_HTMLabel* HTMLabel_sv = nullptr;
    TMultiEdit* MultiEdit_file = nullptr;
    QPushButton* Button_raport = nullptr;
    QPushButton* Button_cv = nullptr;
    QPushButton* Button_g = nullptr;

    void dv_action(int action) override;
    bool PickCurrent() override;
    // The "G" button: the tool overview of the listed tools (at most 1000).
    void GroupReport();
    // The machines map of the last load.
    const TToolUseMap& UseMap() const { return use_; }

protected:
    QString ListSelect() const override;
    QString ListFilter() const override;
    void BeforeLoad() override;
    void RowChanged() override;
    void DetailPage() override;
    void Import() override;
    std::unique_ptr<THBXC_CatalogueEdit> NewEditor() override;
    int ShowModal(QWidget* w) override;
    void AfterEdit(int mode, int32_t source, THBXC_CatalogueEdit& e) override;

private:
    TToolUseMap use_;
};
