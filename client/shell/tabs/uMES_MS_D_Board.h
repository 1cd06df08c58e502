#pragma once
// Dashboard tab 4: the large board of one machine of the current group (picture with system
// icons, status with the day's list, people, charts, andon calls, order, 24 hourly bars and
// the 72-hour trend), a list on the left that picks the machine, and an automatic mode that
// steps through the group every few seconds. While the tab is active the station link polls
// the shown machine alone. The standard layout's machine panel has one chart (the order's
// while an order runs), no andon calls and a narrower order box.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"
#include "uMES_Layout.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class TMESTCP_klient;
class TMTrendDraw;
class TTRENDClient;

class TMES_MS_D_Board : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Board(QWidget* parent = nullptr, TMesLayout layout = TMesLayout::FullHD);
    ~TMES_MS_D_Board() override;

    const TMesLayout layout;

    // One second of the automatic mode: the seconds counted and the list position after it.
    struct TStep {
        int32_t lps = 0;
        int index = 0;
        bool moved = false;
        bool operator==(const TStep&) const = default;
    };
    static TStep StepRule(int32_t lps, int seconds, int index, int count);

    // The link steered and the loader whose trend is drawn (the program's unless a test sets
    // others).
    TMESTCP_klient* link = nullptr;
    TTRENDClient* client = nullptr;

    int32_t nrsv = 0;
    std::vector<int> members; // the list's machines, row by row
    TBlinkFlag blink;
    std::unique_ptr<TMTrendDraw> TREND;
    int32_t local_reload_flag = -1;
    bool factive = false;
    int32_t lps = 0;
    bool online = false;
    bool tabactive = false;

    QImage board;  // Image_1
    QImage bars24; // Image_24
    QImage trend;  // Image_trend

    QWidget* Panel2 = nullptr;
    QListWidget* HTMListBox1 = nullptr;
    QCheckBox* AdvSmoothSlider1 = nullptr; // checked: "On"
    QSpinBox* SpinEdit1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image_1 = nullptr;
    QLabel* Image_24 = nullptr;
    QLabel* Image_trend = nullptr;
    QPushButton* XiButton1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void FillList();
    void HTMListBox1Click(bool user);
    void Timer1Timer();
    void Timer2Timer();
    void Image_1DblClick();
    void XiButton1Click();
    void FormClose();
    // The order box of the board at (x, y).
    void DrawOrderBox(QImage& img, int m, int x, int y) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Pause();
    void Resume();
    void Show(QLabel* l, const QImage& img);
};
