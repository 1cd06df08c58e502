#pragma once
// The product information card: for the people at the machine, the product's order
// parameters (those the machine's model uses, or all of them without a machine), two free
// descriptions with their own tab names, four photos with captions, three stored files and,
// when the product has one, its tool. TTASK_PRODUCT_KINFO shows the card; the editor,
// TTASK_PRODUCT_KINFO_EDIT (uTASK_PRODUCT_KINFO_EDIT.h), writes it. Both modal, opened by
// TTaskFactory.karta_info and karta_info_edit.

#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <cstdint>

class QPushButton;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class THBX_HTMLabel;
class THBXC_DataViewPhoto;

// The card's row: the product with its card columns, its tool and the names of its files.
struct TTaskKInfo {
    bool found = false;
    QString name;
    QString namel;
    float kr = 0;
    float op = 0;
    float occ = 0;
    int32_t opt_p = 0;
    int32_t opt_u = 0;
    float pakiet = 0;
    int32_t opt_kr = 0;
    float gram = 0;
    QString detail_nr;
    QString code_nr;
    QString snote;
    QString desc;
    QString desc2;
    QString desc_n;
    QString desc2_n;
    std::array<int32_t, 4> foto{};
    std::array<QString, 4> foto_n;
    std::array<int32_t, 3> file{};
    std::array<QString, 3> file_name;
    int32_t tool_id = 0;
    QString tool;  // code
    QString tooln; // description
    int32_t tool_foto1 = 0;
    int32_t tool_foto2 = 0;
    QString tool_note;
    int32_t tool_file = 0;
    QString tool_file_name;
};

// Reads product pid with its tool and files (withTool false: the editor's read, no tool). The
// read's error, empty when it ran (found tells whether the product exists).
TFIBError TASK_KInfoRead(int32_t pid, bool withTool, TTaskKInfo& out);
// The header: bold name and id, the extended name below (both escaped).
QString TASK_KInfoHeader(const TTaskKInfo& k, int32_t pid, bool withId);
// The parameter page: the parameters the machine's model uses (all eleven for nrsv 0), each
// its name, an indent and the value, then the order notes.
QString TASK_KInfoParams(const TTaskKInfo& k, int nrsv);
// The tool page's text: the tool's code and name, then its note.
QString TASK_KInfoTool(const TTaskKInfo& k);
// The title of description n (1 or 2): its own name, "Opis 1" / "Opis 2" when it has none.
QString TASK_KInfoDescName(int n, const QString& name);

class TTASK_PRODUCT_KINFO : public QDialog {
public:
    explicit TTASK_PRODUCT_KINFO(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_KINFO() override;

    int32_t pid = 0;
    int nrsv = 0;
    TTaskKInfo k;

    THBX_HTMLabel* Label_header = nullptr;
    QTabWidget* pgc = nullptr;
    THBX_HTMLabel* Label_params = nullptr;
    QPlainTextEdit* Memo_desc = nullptr;
    QPlainTextEdit* Memo_desc2 = nullptr;
    QWidget* page_desc = nullptr;
    QWidget* page_desc2 = nullptr;
    QWidget* page_photos = nullptr;
    QWidget* page_tool = nullptr;
    std::array<THBXC_DataViewPhoto*, 4> foto{};
    std::array<QLabel*, 4> foto_n{};
    std::array<QPushButton*, 3> Button_file{};
    THBX_HTMLabel* Label_tool = nullptr;
    std::array<THBXC_DataViewPhoto*, 2> tool_foto{};
    QPushButton* Button_toolfile = nullptr;
    QPushButton* Button_ok = nullptr;

    // The first activation's read and fill.
    void Load();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
