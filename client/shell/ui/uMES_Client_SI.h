#pragma once
// The system console of the client: the state of the servers the client depends on (database,
// station, its concentrator ports and web server) refreshed every 400 ms from the station
// information the station link keeps, the station's event log from the database, and the
// client's own crash-report tools. The texts are built by pure functions from the station
// information; the window only shows them. The standard client's console shows no user-folder
// line and its database line is the path alone.

#include "platform/tdatetime.h"
#include "uMES_Layout.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class THBXC_DataObject;
class THBXC_DataViewSimple;
class THBX_HTMLabel;
class TMESTCP_klient;
class TpFIBDatabase;
struct TMesSatacjaInfo;

// What one console tick shows.
struct TClientSIView {
    QString st;              // HTMLabel_st
    QString db;              // HTMLabel2
    QString porty;           // Label_porty
    QString portwww;         // Label_portwww
    QString err;             // HTMLabel_err
    QString rs;              // HTMLabel_rs
    QString www;             // HTMLabel_www
    QString cmms;            // Label_cmms
    bool run8h = false;      // Label_s1
    bool error = false;      // Label_s2
    bool run8hImage = false; // Image_s1
    bool errorImage = false; // Image_s2
    QString userFolder;      // Label5
};

// What the console reads besides the station information.
struct TClientSIInput {
    QString host;  // the station link's start_info_host
    QString ports; // the station link's start_info_ports
    QString db_pathHtml;
    bool change_login = false;
    bool cmms_use = false;
    QString cmms_path;
    QString user_folder;
    TMesLayout layout = TMesLayout::FullHD;
};

class TMES_Client_SI : public QDialog {
public:
    static constexpr int kTick = 400;              // ms
    static constexpr int kLogRows = 200;           // station log rows listed
    static constexpr int64_t kRecentStart = 28800; // "run < 8h"

    // db: the main database (the program's when null).
    explicit TMES_Client_SI(TMESTCP_klient& link, QWidget* parent = nullptr,
                            TpFIBDatabase* db = nullptr, TMesLayout layout = TMesLayout::FullHD);
    ~TMES_Client_SI() override;

    QPushButton* XiButton1 = nullptr; // OK
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    THBX_HTMLabel* HTMLabel_st = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label_porty = nullptr;
    QLabel* Label_portwww = nullptr;
    THBX_HTMLabel* HTMLabel_err = nullptr;
    THBX_HTMLabel* HTMLabel_rs = nullptr;
    THBX_HTMLabel* HTMLabel_www = nullptr;
    QLabel* Label_cmms = nullptr;
    QLabel* Image_s1 = nullptr;
    QLabel* Image_s2 = nullptr;
    QLabel* Label_s1 = nullptr;
    QLabel* Label_s2 = nullptr;
    QPushButton* XiButton4 = nullptr; // reload the station log
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* Panel_ev = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* XiButton3 = nullptr; // crash-report log
    QPushButton* XiButton2 = nullptr; // test error
    QPushButton* XiButton5 = nullptr; // user folder
    QTimer* Timer1 = nullptr;

    bool blink = false;
    bool first = false;
    std::unique_ptr<THBXC_DataObject> UDO;
    std::unique_ptr<THBXC_DataViewSimple> UDV;

    // One tick: the texts from the station information, the pictures blink.
    void Timer1Timer();
    // Reads the station log, newest first.
    void LoadEvents();
    int EventCount() const;

    // The texts of one tick.
    static TClientSIView Build(const TMesSatacjaInfo& si, const TClientSIInput& in, TDateTime now,
                               bool blink);
    // One line per set error bit, in bit order, each ending in "<br>".
    static QString ErrorLines(uint8_t errorCode);
    // Concentrator ports 1..8 with their modes and time-outs.
    static QString PortLines(const TMesSatacjaInfo& si);
    static QString PortMode(uint8_t mode);
    // Whole seconds from the station's start to now (0 before the first information).
    static int64_t SecondsSinceStart(TDateTime sstart, TDateTime now);
    // The text of a station log event code; empty for a code without one.
    static QString EventText(int ev);
    // The console of the program's station link.
    static void Show(QWidget* parent = nullptr, TMesLayout layout = TMesLayout::FullHD);

    const TMesLayout layout;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TClientSIInput Input() const;
    TMESTCP_klient& link_;
};
