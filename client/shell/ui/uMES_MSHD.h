#pragma once
// The full-HD client's main window: title bar, the left column with the group selector, the
// view and function menus, the station picture, the buttons of the program's other windows
// and the status summary; the page control of the dashboard views; the twelve-panel status
// bar. Its first activation runs the start-up; closing it ends the program.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <array>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TMesStatusBar;
class TMESTCP_klient;
class THBX_TitleBar;

class TMES_MSHD : public QWidget {
public:
    static constexpr int kStatusPanels = 12;
    static constexpr int kMenuBaseWidth = 281;
    static constexpr int kTitleBarHeight = 41;

    // The window over the program's station link.
    explicit TMES_MSHD(TMESTCP_klient& link);
    ~TMES_MSHD() override;

    // The start-up steps that touch the database (connections, icons, users, orders, machines
    // and markets) run only while this is set; a window test loads its configuration itself.
    bool use_database = true;
    // Whether the start-up starts the station link and the timers.
    bool start_link = true;

    QWidget* Panel_title_bar = nullptr;
    THBX_TitleBar* title_bar = nullptr;
    QWidget* Panel_menu_base = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* gCombobox = nullptr;
    QWidget* panel_wfmenu = nullptr;
    QLabel* Image_station = nullptr;
    QLabel* Image_st = nullptr;
    QWidget* Panel_wfmenu2 = nullptr;
    QTabWidget* PGC = nullptr;
    std::array<QLabel*, kStatusPanels> asb1{};
    TMesStatusBar* status_bar = nullptr;
    QProgressBar* progress = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer_tcp = nullptr;
    int tblink = 0;
    bool fblink = false;

    // The start-up of the first activation; false when a connection failed and the program
    // ends. Runs once.
    bool StartUp();
    // The splash window with the program's logo and the tray icon.
    void start_step_1();
    bool Started() const { return started_; }
    // Steps of the start-up after the configuration is loaded: pictures, settings, views,
    // machines, groups, the station link.
    void start_step_3();
    void LoadGraphToSVA();
    void gComboboxChange(int index);
    void asb1PanelClick(int panel);
    void Timer1Timer();
    void Timer_tcpTimer();
    // The status summary picture of the current group.
    QImage StatusPicture() const;
    // The summary's counts are drawn in size 14 and smaller only when a count would not fit the
    // room of its cell (the cell's width less its picture and a gap before its frame).
    static constexpr int kCellFontSize = 14;
    static constexpr int kCellFontSizeMin = 7;
    static constexpr int kCellTextGap = 1;
    static int CellFontSize(const QString& text, int room);
    // What closing does, before the program ends.
    void FormClose();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildLeftColumn(QWidget* parent);
    void BuildStatusBar(QWidget* parent);
    TMESTCP_klient& link_;
    bool started_ = false;
    bool closed_ = false;
};
