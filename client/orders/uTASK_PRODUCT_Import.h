#pragma once
// The product import: rows copied from a spreadsheet (tab-separated, the sheet's header line
// first) are pasted into the import grid and each written as a new, marked and visible
// product of the default group, in a transaction of its own, with its EAN code made from the
// id the insert returned. A bad whole-number cell stops the import at its row; the rows
// before it stay written. Opened from the product catalogue's "IMPORT"; result 10 after the
// import with last_id the id of the last product written.

#include "uHBXC_VDS.h"

#include <QtWidgets/QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TMultiEdit;

// A whole-number cell: blanks ignored, empty and "-" read 0; false for any other text that is
// not a whole number.
bool TASK_ImportStrictInt(const QString& cell, int32_t& value);

class TTASK_PRODUCT_Import : public QDialog {
public:
    explicit TTASK_PRODUCT_Import(QWidget* parent = nullptr);

    int Tag = 0;
    int32_t last_id = 0;
    THBXC_Import imp;
    TMultiEdit* MultiEdit_grupa = nullptr;
    QTableWidget* sg1 = nullptr;
    QLabel* Label1 = nullptr; // the count to import
    QLabel* Label2 = nullptr; // the progress
    QCheckBox* CheckBox_close = nullptr;
    QPushButton* Button_cols = nullptr;
    QPushButton* Button_info = nullptr;
    QPushButton* Button_paste = nullptr;
    QPushButton* Button_wykonaj = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Pastes text as the clipboard paste does; the count label follows.
    void PasteText(const QString& text);
    // "WYKONAJ": asks, then writes the rows; the number of products written.
    int Wykonaj();
};
