#pragma once
// The standard client's main window: the title bar, the second bar with the group selector,
// the group buttons, the andon indicator and the station picture, the page control on which
// the page factory docks the dashboard pages, and the twelve-panel status bar. Its first
// activation runs the start-up under a translucent cover; POP mode shows the one machine's
// page alone. Closing it saves the page and group and ends the program.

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

class TMES_MS : public QWidget {
public:
    static constexpr int kStatusPanels = 12;

    explicit TMES_MS(TMESTCP_klient& link);
    ~TMES_MS() override;

    // The start-up steps that touch the database run only while this is set; a window test
    // loads its configuration itself.
    bool use_database = true;
    // Whether the start-up starts the trend client, the station link and the timers.
    bool start_link = true;

    QWidget* Panel_title_bar = nullptr;
    QWidget* Panel_title_bar2 = nullptr;
    THBX_TitleBar* title_bar = nullptr;
    QLabel* Image1 = nullptr;
    QComboBox* gCombobox = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton3 = nullptr;
    QPushButton* XiButton4 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Image_andon = nullptr;
    QLabel* Label_andon = nullptr;
    QPushButton* XiButton_msg = nullptr;
    QPushButton* XiButton_fh = nullptr;
    QLabel* Image_station = nullptr;
    QPushButton* XiButton2 = nullptr;
    QTabWidget* PGC = nullptr;
    std::array<QLabel*, kStatusPanels> asb1{};
    TMesStatusBar* status_bar = nullptr;
    QProgressBar* progress = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer_tcp = nullptr;
    // The translucent cover over the client area while the start-up runs (a child of the
    // window, gone once the station link is started or the start-up ended early).
    QPointer<QWidget> cover;
    // The station picture shown now (0..2).
    int station_picture = 0;

    // The start-up of the first activation; false when a connection failed and the program
    // ends. Runs once.
    bool StartUp();
    bool Started() const { return started_; }
    // What every activation does after the start-up.
    void EveryActivation();
    void ChangeGroup(int nr);
    void gComboboxChange(int index);
    void asb1PanelClick(int panel);
    void title_bar_menu_ev();
    void XiButton1Click();
    void XiButton3Click();
    void XiButton4Click();
    void XiButton_msgClick();
    void XiButton_fhClick();
    void XiButton2Click();
    void Timer1Timer();
    void Timer_tcpTimer();
    void FormClose();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildSecondBar();
    void BuildStatusBar();
    void ShowCover();
    TMESTCP_klient& link_;
    bool started_ = false;
    bool closed_ = false;
};
