#pragma once
// The edit dialog of one fast comment: the text, its topic from the comment topics (phrase list
// 2) and the model it is only offered for (0: every model; the model field's tag holds the
// number). OK stores the row and closes with Tag 10 and its id in idd_out; "Anuluj" closes
// with idd_out 0.

#include <QtWidgets/QDialog>
#include <memory>

class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TDef_FastComments_Edit : public QDialog {
public:
    static constexpr int kTopicList = 2; // the phrase list of the comment topics

    explicit TDef_FastComments_Edit(QWidget* parent = nullptr);
    ~TDef_FastComments_Edit() override;

    int mode = 0; // 0 new, 1 edit idd
    int32_t idd = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    TMultiEdit* MultiEdit_text = nullptr;
    TMultiEdit* MultiEdit_topic = nullptr;
    TMultiEdit* MultiEdit_model = nullptr;
    QPushButton* Button_model_x = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // The binder and, when editing, the row's values.
    void FormActivate();
    // The model number shown; 0 empties the field.
    void SetModel(int32_t nr);
    int32_t Model() const;
    void ModelButtonClick();
    bool OK();
    void Cancel();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool activated_ = false;
};

// The name of model nr of the loaded configuration; empty for 0 and unknown numbers.
QString K_ModelName(int32_t nr);
