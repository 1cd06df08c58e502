#pragma once
// The window "Ustawienia programu": edits the station's serwer.ini (start delays, system
// number, the eight concentrator links, the HTTP server and the SMTP account). The station
// reads the file only at start. The save writes in one replacement of the file, so a crash
// never leaves half a file; every line whose control the person left alone keeps its bytes.

#include "thbx_dialog_frame.h"

#include <array>

class QCheckBox;
class THBX_EditedControls;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;

class TS_SetupForm : public THBX_FrameDialog {
    Q_OBJECT
public:
    // iniFile: serwer.ini; empty: the one in the program folder.
    explicit TS_SetupForm(const QString& iniFile = QString(), QWidget* parent = nullptr);

    struct TLinkControls {
        QComboBox* mode = nullptr;
        QSpinBox* port = nullptr;
        QSpinBox* timeout = nullptr;
    };

    QListWidget* pages_list = nullptr;
    QTabWidget* pages = nullptr;
    QSpinBox* start_delay = nullptr;
    QSpinBox* status_delay = nullptr;
    QSpinBox* sysno = nullptr;
    QCheckBox* eureka = nullptr;
    QCheckBox* logcmms = nullptr;
    std::array<TLinkControls, 9> links{}; // 1..8
    QSpinBox* ptime = nullptr;
    QSpinBox* http_port = nullptr;
    QSpinBox* rpin = nullptr;
    QCheckBox* thlock = nullptr;
    QComboBox* thlevel = nullptr;
    QComboBox* mail_mode = nullptr;
    QLineEdit* server_name = nullptr;
    QLineEdit* server_user = nullptr;
    QLineEdit* server_password = nullptr;
    QLineEdit* from_address = nullptr;
    QSpinBox* server_port = nullptr;
    QComboBox* auth_type = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* cancel_button = nullptr;

    const QString& IniFile() const { return ini_file_; }
    // Writes into serwer.ini the keys whose controls the person changed and those the file
    // lacks, as shown (but no port number for a link with modules: that would open a serial
    // port); false (and a warning) when the file cannot be written, the window then stays
    // open.
    bool Save();

    // The list index of a stored SMTPAuthenticationType (-1: no entry).
    static int AuthIndexOf(int stored);

private:
    void load();
    // Counts the person's changes from here on: loading is none.
    void Watch();
    QString ini_file_;
    THBX_EditedControls* edited_ = nullptr;
};
