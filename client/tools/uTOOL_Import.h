#pragma once
// The clipboard imports of the tool catalogues: TTOOL_Import (tools) and TTOOL_EX_FORM_import
// (consumable tools) share the grid of pasted rows, the default group, the buttons and the
// run over at most 200 rows. Every row is inserted in a transaction of its own with every cell
// bound and takes its id from the insert; a refused row is rolled back, named in the status
// and skipped, and the import goes on. Every imported row is marked and usable.

#include "uHBXC_VDS.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TMultiEdit;

class TTOOL_ImportBase : public QDialog {
public:
    THBXC_Import imp;
    int32_t last_id = 0;
    int Tag = 0;
    // The rows refused by the last run (grid rows).
    std::vector<int> refused;

    QTableWidget* sg1 = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr;
    QLabel* Label_status1 = nullptr;
    QLabel* Label_status2 = nullptr;
    QCheckBox* CheckBox_close = nullptr;
    QPushButton* Button_cols = nullptr;
    QPushButton* Button_info = nullptr;
    QPushButton* Button_paste = nullptr;
    QPushButton* Button_run = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Pastes a block as the clipboard button does.
    void Paste(const QString& text);
    // "WYKONAJ".
    void Run();

protected:
    TTOOL_ImportBase(QWidget* parent, const char* objectName, int dictionary,
                     const QString& question);
    // Inserts grid row r; the new id, or 0 with the reason in error.
    virtual int32_t InsertRow(int r, int32_t group, QString& error) = 0;
    virtual QString Table() const = 0;
    QString CellText(int col, int row) const;

private:
    QString question_;
};

class TTOOL_Import : public TTOOL_ImportBase {
public:
    explicit TTOOL_Import(QWidget* parent = nullptr);

protected:
    int32_t InsertRow(int r, int32_t group, QString& error) override;
    QString Table() const override { return QStringLiteral("TOOLS"); }
};

class TTOOL_EX_FORM_import : public TTOOL_ImportBase {
public:
    explicit TTOOL_EX_FORM_import(QWidget* parent = nullptr);

protected:
    int32_t InsertRow(int r, int32_t group, QString& error) override;
    QString Table() const override { return QStringLiteral("TOOLEX"); }
};
