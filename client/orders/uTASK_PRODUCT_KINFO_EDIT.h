#pragma once
// The editor of a product's information card: the two descriptions with their tab names, the
// four photos (written at once, as the photo box does) with their captions, and the three
// stored files picked from the documents' catalogue or cleared. OK writes the texts and files
// in one statement and closes with Tag 10; a refused write says why and keeps the editor open.

#include "uTASK_PRODUCT_KINFO.h"

#include "uHBXC_DSA.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class THBX_HTMLabel;
class THBXC_DataViewPhoto;
class TMultiEdit;

class TTASK_PRODUCT_KINFO_EDIT : public QDialog {
public:
    explicit TTASK_PRODUCT_KINFO_EDIT(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_KINFO_EDIT() override;

    int32_t pid = 0;
    int Tag = 0;
    TTaskKInfo k;
    THBXC_DSA DSA;
    THBXC_DataObject TDO;

    THBX_HTMLabel* Label_header = nullptr;
    QTabWidget* pgc = nullptr;
    QPlainTextEdit* Memo_desc = nullptr;
    QPlainTextEdit* Memo_desc2 = nullptr;
    QLineEdit* Edit_desc_n = nullptr;
    QLineEdit* Edit_desc2_n = nullptr;
    std::array<THBXC_DataViewPhoto*, 4> foto{};
    std::array<QLineEdit*, 4> Edit_fn{};
    std::array<TMultiEdit*, 3> MultiEdit_file{};
    std::array<QPushButton*, 3> Button_x{};
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    void Load();
    // Writes the card; true when it was stored.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
