#pragma once
// The window "Skrypt" over the station's control script: its status, the script text with the
// compile message, and the debugging console with its watch panel.

#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TS_Script;

class TS_ScriptForm : public QWidget {
    Q_OBJECT
public:
    explicit TS_ScriptForm(TS_Script& script, QWidget* parent = nullptr);
    ~TS_ScriptForm() override;

    // Takes the script's state into the controls (after changes: once the events are run).
    void Refresh();

    QLabel* status_panel = nullptr;
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* script_memo = nullptr;
    QLabel* compile_label = nullptr;
    QPlainTextEdit* console_memo = nullptr;
    QCheckBox* console_check = nullptr;
    QPushButton* clear_button = nullptr;
    QLabel* watch_label = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TS_Script& script_;
    bool refresh_pending_ = false;
};
