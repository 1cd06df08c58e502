#pragma once
// Keyword panels beside a list window. THBX_index_controller shows the keywords (entries of
// one dictionary of zq_dict) of the list's current record from a link table with one row per
// (record, entry) pair, edits them in the check list, opens the dictionary and turns a
// keyword into the list's filter. THBX_Panel_Index is a grid of the owner's columns with up
// to three buttons whose clicks go to the owner. The link table and its columns are spliced
// into the statements and must be identifiers; otherwise nothing is read or written.
// User-interface thread only.

#include "uHBXC_DSA.h"
#include "uHBXC_dataobject.h"

#include <QtCore/QPointer>
#include <functional>

class QPushButton;
class QWidget;
class TMultiFiltr;
class TQXDBGrid;

class THBX_index_controller {
public:
    THBX_index_controller();
    ~THBX_index_controller();
    THBX_index_controller(const THBX_index_controller&) = delete;
    THBX_index_controller& operator=(const THBX_index_controller&) = delete;

    QString i_table;           // link table, e.g. "TASK_PRODUCT_IX"
    QString i_table_field;     // its column of the record id, e.g. "idt"
    QString i_table_field_dic; // its column of the dictionary entry id, e.g. "ids"
    int32_t i_table_dic = 0;   // dictionary type (typ of zq_dict)
    QString i_table_caption;   // grid column title; empty: "Indeks"
    QString i_edit_caption;    // HTML text above the check list
    QPointer<QWidget> panel_baza;
    QPointer<TMultiFiltr> multifiltr;
    TQXDBGrid* XDBGrid_indeks = nullptr;
    std::function<void()> OnFilter;
    int32_t master_id = 0;
    bool buildOK = false;
    std::unique_ptr<THBXC_DSA> DSA;
    QPushButton* f_button_edit = nullptr;
    QPushButton* f_button_slownik = nullptr;
    QPushButton* f_button_mf = nullptr;
    // The database the keywords live in; null: the framework's main database.
    TpFIBDatabase* db = nullptr;

    void Fire();
    void GetData(int32_t idx);
    QString fSQL(const QString& A, const QString& parname) const;
    void login_change(bool b_enabled);
    void edit_caption(const QString& nc);

    // The button actions (the buttons call them).
    void EditClick();
    void DictionaryClick();
    void FilterClick();
    // How many entries the last keyword edit could not show (past the check list's capacity).
    int32_t cut_entries = 0;

private:
    bool NamesSafe() const;
    THBXC_DataObject model_;
};

class THBX_Panel_Index {
public:
    THBX_Panel_Index();
    ~THBX_Panel_Index();
    THBX_Panel_Index(const THBX_Panel_Index&) = delete;
    THBX_Panel_Index& operator=(const THBX_Panel_Index&) = delete;

    QPointer<QWidget> panel_baza;
    QString b_edit_caption;
    int32_t b_edit_ico = 0;
    bool b_delete = false;
    bool b_filtr = false;
    bool b_slownik = false;
    std::unique_ptr<THBXC_DSA> DSA;
    THBXC_DataObject TDO;
    int32_t grid_width = 320;
    TQXDBGrid* XDBGrid_indeks = nullptr;
    std::function<void(int32_t)> OnBClick;
    QPushButton* f_button_edit = nullptr;
    QPushButton* f_button_slownik = nullptr;
    QPushButton* f_button_mf = nullptr;

    void Fire();
    void Loginchange(bool b);
};
