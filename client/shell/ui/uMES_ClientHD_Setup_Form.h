#pragma once
// The window of the client settings: four pages (staff, visible tabs and start group, CSV
// order file, station link) chosen from a list on the left. Confirming writes the program
// settings file; the running program keeps what it read at its start, as the window says.

#include "uMES_ClientHD_Setup.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class TCustomIniFile;
class THBX_EditedControls;

class TMES_Client_Setup_Form : public QDialog {
public:
    // The window over the values read at start (setup) and the file it writes (ini).
    TMES_Client_Setup_Form(const TMES_Client_Setup& setup, TCustomIniFile* ini,
                           const QStringList& groups, QWidget* parent = nullptr);

    QListWidget* HTMListBox1 = nullptr;
    QStackedWidget* AdvPageControl1 = nullptr;
    QSpinBox* SpinEdit_utimer = nullptr;
    QSpinBox* SpinEdit_tcpt = nullptr;
    QSpinBox* SpinEdit_tcpto = nullptr;
    QSpinBox* SpinEdit_popsv = nullptr;
    QCheckBox* CheckBox_vlista = nullptr;
    QCheckBox* CheckBox_vpanele = nullptr;
    QCheckBox* CheckBox_vboard = nullptr;
    QCheckBox* CheckBox_vtrend = nullptr;
    QCheckBox* CheckBox_vsvev = nullptr;
    QCheckBox* CheckBox_vgrupa = nullptr;
    QCheckBox* CheckBox_vplan = nullptr;
    QCheckBox* CheckBox_vandon = nullptr;
    QCheckBox* CheckBox_vmarket = nullptr;
    QCheckBox* CheckBox_vreports = nullptr;
    QCheckBox* CheckBox_gstart = nullptr;
    QCheckBox* CheckBox_gstarto = nullptr;
    QCheckBox* CheckBox_pop = nullptr;
    QCheckBox* CheckBox_popb = nullptr;
    QCheckBox* CheckBox_csv = nullptr;
    QLineEdit* Edit_csv = nullptr;
    QComboBox* gCombobox = nullptr;

    // Stores the values of the controls the person changed (and of keys the file lacks) and
    // closes the window (tag 10).
    void XiButton1Click();
    // Closes without storing (tag 0).
    void XiButton2Click();
    // The framework's user list.
    void XiButton3Click();
    // The window's values as settings (the fields it does not edit as read at start).
    TMES_Client_Setup Values() const;
    int Tag() const { return tag_; }

    // Opens the window modally over the program's settings.
    static void Open(QWidget* parent);

private:
    // The control that edits a key of the settings file; null for none.
    const QWidget* ControlOf(const QString& key) const;
    const TMES_Client_Setup& setup_;
    THBX_EditedControls* edited_ = nullptr;
    TCustomIniFile* ini_;
    int tag_ = 0;
};
