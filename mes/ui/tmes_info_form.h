#pragma once
// The window "Config info": a machine's configuration report as plain text and, on request,
// the report of every machine in use, the control script and the raw master configuration,
// so that a user can read, copy and send the plant configuration.

#include <QtWidgets/QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TMES_info_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TMES_info_FORM(QWidget* parent = nullptr);
    ~TMES_info_FORM() override;

    // Appends machine nrsv's report.
    void AddSv(int nrsv);
    void AddSimple(int nrsv);
    // "Konfiguracja dla wszystkich nadzorców".
    void AllMachines();
    // "MAPA": the master configuration's sections and keys into the tree.
    void FillMap();
    // "kopiuj do schowka".
    void CopyToClipboard();

    // Opens the window for machine nrsv and waits until it closes; the programs install this
    // as the configuration's window opener.
    static void ViewConfig(int nrsv);
    static void Install();

    QPushButton* all_button = nullptr;    // XiButton3
    QCheckBox* map_check = nullptr;       // CheckBox1
    QCheckBox* script_check = nullptr;    // CheckBox2
    QPushButton* simple_button = nullptr; // XiButton4
    QPushButton* map_button = nullptr;    // XiButton1
    QPushButton* clip_button = nullptr;   // XiButton2
    QPlainTextEdit* SE1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
};

// The open window, while there is one.
extern TMES_info_FORM* MES_info_FORM;
