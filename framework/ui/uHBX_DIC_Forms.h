#pragma once
// The dictionary windows: the pick window over one dictionary or a caller's query, the
// two-level pick window (upper entries, and the lower entries of the selected one) and the
// entry editor. They let the user pick an entry and maintain the dictionary at the same time,
// and exchange captions, edited texts and the pick through DicData.

#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "uHBX_Forms.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TMultiEdit;
class TMultiFiltr;

class THBX_DIC_FORM_EDIT : public QDialog {
    Q_OBJECT
public:
    explicit THBX_DIC_FORM_EDIT(QWidget* parent = nullptr);
    int Tag = 0;
    QLineEdit* eKod = nullptr;
    QLineEdit* eFraza = nullptr;
    QLineEdit* eUwagi = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    // Labels and rows from the captions in DicData.
    void Build();
    void Accept();

private:
    QLabel* lKod_ = nullptr;
    QLabel* lFraza_ = nullptr;
    QLabel* lUwagi_ = nullptr;
};

class THBX_DIC_FORM1 : public QDialog {
    Q_OBJECT
public:
    THBX_DIC_FORM1(THBX_DIC& dic, QWidget* parent = nullptr);
    int Tag = 0;
    int32_t nrsl = 0;
    QString sql_command;
    QString filtr_field_kod;
    QString filtr_field_fraza;
    int mode = 0; // 0 one dictionary, 1 a caller's query

    QPushButton* bAdd = nullptr;
    QPushButton* bEdit = nullptr;
    QPushButton* bDelete = nullptr;
    QLineEdit* eKodFiltr = nullptr;
    QLineEdit* eFrazaFiltr = nullptr;
    QPushButton* bClearFiltr = nullptr;
    QLabel* lInfo = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    QTableWidget* grid = nullptr;
    THBXF_Rows rows;

    void Build();
    void GetData();
    void Pick();
    // The entry editor for a new entry (edit false) or the current one; the saved entry becomes
    // current.
    void AddEdit(bool edit);
    void Delete();
    int CurrentId() const;
    void SetCurrentId(int32_t id);

private:
    THBX_DIC& dic_;
    QWidget* buttonBar_ = nullptr;
};

class THBX_DIC_FORM_DD : public QDialog {
    Q_OBJECT
public:
    THBX_DIC_FORM_DD(THBX_DIC& dic, QWidget* parent = nullptr);
    int Tag = 0;
    int32_t nrsl1 = 0;
    int32_t nrsl2 = 0;
    QTableWidget* gridUp = nullptr;
    QTableWidget* gridDown = nullptr;
    QWidget* barUp = nullptr;
    QWidget* barDown = nullptr;
    QLabel* lInfo = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    THBXF_Rows up;
    THBXF_Rows down;

    void Build();
    void GetUp();
    void GetDown();
    void Pick();
    void AddEdit(bool lower, bool edit);
    void Delete(bool lower);
    int32_t UpperId() const;

private:
    THBX_DIC& dic_;
};

class THBX_DIC_WindowsUI : public THBX_DIC_Windows {
public:
    void PickForm(THBX_DIC& dic, int32_t nr) override;
    void PickFormDD(THBX_DIC& dic, int32_t nr1, int32_t nr2) override;
    void PickFromSQL(THBX_DIC& dic, const QString& sql, const QString& caption,
                     const QString& f_kod, const QString& f_fraza) override;
    // The defined dictionaries as a pop-up at the mouse; the chosen one opens its pick window.
    void DicMenu(THBX_DIC& dic, const std::vector<THBX_DicMenuItem>& items) override;
};

// Dictionary picks put into the fields of a window: the phrase as the field's text, the entry's
// id as its "Tag" property (the filter chip's id). Nothing changes when nothing was picked.
struct THBX_DIC_Bind {
    // The id picked, or 0.
    static int32_t ToMultiEdit(THBX_DIC& dic, int32_t nr, TMultiEdit* field);
    // The field remembers nr and its button picks from that dictionary.
    static void ToMultiEditBind(THBX_DIC& dic, int32_t nr, TMultiEdit* field);
    static int32_t ToMultiFiltr(THBX_DIC& dic, int32_t nr, TMultiFiltr* chip);
};

// Phrase lists put into combo boxes, value lists and labels.
struct THBX_LDICT_Bind {
    // The items := the list's texts; a non-empty firstf goes at the end (last) or first.
    static void ToComboBox(const THBX_LDICT& ld, int32_t nr, QComboBox* combo,
                           const QString& firstf, bool last);
    // The field in string-list mode with a copy of the list as its values, firstf first.
    static void ToMultiedit(const THBX_LDICT& ld, int32_t nr, TMultiEdit* field,
                            const QString& firstf);
    // The entry's text on its own background and text colour, not transparent.
    static void ToLabel(const THBX_LDICT& ld, QLabel* label, int32_t nr, int32_t idx);
};
