#pragma once
// The window "Konsola CSV": the CSV console's output files with their counters, a preview of
// the selected file, the command-file import and the console's settings. The console itself
// (PT_Engine) runs headless; this window only shows its state and calls its operations.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QLabel;
class THBX_HTMLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TPi_csv_model;

class TPT_EngineForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 22; // file rows 1..22

    explicit TPT_EngineForm(QWidget* parent = nullptr);

    // The file of row 1..22 (none before the console started, or for a row without one).
    static TPi_csv_model* ModelOfRow(int row);
    // The file list from the console; rows and headers.
    void FillList();
    // The 300 ms refresh: counters, timer line, import stage.
    void Refresh();
    // Selecting a row shows its file.
    void SelectRow(int row);
    // "TEST zapisu" for the selected row.
    void TestWrite();

    QTabWidget* pages = nullptr;
    QTableWidget* sgi = nullptr;
    QTableWidget* sg_view = nullptr;
    QLabel* Label_hi = nullptr;
    QLabel* Label_v1 = nullptr;
    QLabel* Label_v2 = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;
    QPushButton* Button_test = nullptr;
    QPushButton* Button3 = nullptr; // HeaderToClip
    QLabel* Panel_pinfo = nullptr;
    THBX_HTMLabel* HTMLabel_timer = nullptr;
    QLabel* Label2 = nullptr;
    QTableWidget* sg_tsk = nullptr;
    QPlainTextEdit* Memo_log_task = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label_tmode = nullptr;
    QPushButton* Button_next = nullptr;
    QPushButton* Button4 = nullptr; // kolumny do schowka
    THBX_HTMLabel* HTMLabel_ginfo = nullptr;
    QPushButton* Button2 = nullptr; // csv_set.ini editor
    QWidget* Panel8 = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPushButton* Button5 = nullptr; // testuj foldery
    int selected_row = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPreview();
    void showCommandGrid();
    QString iniPath() const;
    QTimer timer_;
    bool filled_ = false;
    bool pivot_busy_ = false; // a test button's month report is being made
};
