#pragma once
// The comment on one event, and the texts of a checkpoint, a readiness confirmation and a tool
// removal (modes 0..3). Tag 10 only when mode 0 sent its comment.

#include <QtWidgets/QDialog>
#include <cstdint>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TMPO_CommentComments : public QDialog {
public:
    explicit TMPO_CommentComments(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int mode = 0;
    int32_t ev_id = 0;
    int Tag = 0;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void BuildForm();
    void XiButton1Click();

private:
    bool keyboard_ = false;
};
