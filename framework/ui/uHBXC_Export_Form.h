#pragma once
// The export window: a preview of every row of the exporter's fields, a column choice kept in
// the per-user settings, the comma and time-format options, and the six outputs (xlsx, CSV,
// HTML, clipboard, clipboard as HTML, XML).

#include "uHBXC_export.h"

#include <QtWidgets/QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class THBXC_Export_Form : public QDialog {
    Q_OBJECT
public:
    explicit THBXC_Export_Form(THBX_Exporter& exporter, QWidget* parent = nullptr);

    // Asks for the file to write (caption, default suffix, filter); empty cancels. Tests
    // replace it; the default is the file dialog.
    std::function<QString(const QString& suffix, const QString& filter)> AskFile;

    void BuildForm();
    // The table of the ticked columns as the preview shows it: cut from the window's own copy
    // of the rows, so the outputs match the preview even when the list has moved on since.
    TExportTable Table() const;
    void SaveChoice();

    QListWidget* lp1 = nullptr;
    QTableWidget* sg1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // with header
    QCheckBox* CheckBox2 = nullptr; // comma as decimal separator
    QComboBox* ComboBox1 = nullptr; // time format
    QLabel* Label2 = nullptr;
    std::array<QPushButton*, 7> XiButton{}; // 1..6

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Output(int nr);
    void ColumnsFromChoice();
    THBX_Exporter& e_;
    TExportTable grid_; // every column, as last built from the rows
    bool first_ = false;
};

// Makes the export window the exporter's window.
void HBXC_InstallExportWindow();
