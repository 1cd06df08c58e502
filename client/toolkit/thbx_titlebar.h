#pragma once
// The title bar the borderless client windows draw themselves: application icon, version line,
// title, SQL activity indicator, optional menu buttons and the row of tool buttons (help, info,
// screenshot, restore size, tray, minimise, maximise, close). It moves the window when dragged,
// toggles maximisation on double-click and keeps the window's placement and the height of its
// lower panel in the user's settings file. Create it on the window's top panel, set the
// options, then Make; AfterActive from the activation, BeforeClose from the close.

#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPixmap;
class QPushButton;
class QSizeGrip;
class QSplitter;
class QWidget;

class THBX_TitleBar : public QObject {
public:
    // Button tags, as the click handler reads them.
    enum Tag {
        kClose = 0,
        kMaxi = 1,
        kMin = 2,
        kTray = 3,
        kSize = 4,
        kFoto = 6,
        kInfo = 7,
        kHelp = 8,
        kMenu = 10
    };
    static constexpr int kHeight = 41;

    THBX_TitleBar(QWidget* F, QWidget* p, const QString& aTitle, const QString& inikey);

    QWidget* panel_baza = nullptr;
    QString ini_key; // empty: nothing is saved or restored
    QWidget* aForm = nullptr;
    bool use_tray = false;
    bool use_menu = false;
    bool use_menu_right = false;
    bool no_min_max = false;
    int32_t menu_right_width = 0; // 0: 80
    QString menu_right_caption;
    std::function<void()> menu_event;
    int32_t nr_help = 0;
    QString close_ack; // the question asked before closing, when set
    TColor second_bar_color = 0;
    bool first = false;
    QString wtitle;
    QPushButton* f_button_close = nullptr;
    QPushButton* f_button_maxi = nullptr;
    QPushButton* f_button_min = nullptr;
    QPushButton* f_button_size = nullptr;
    QPushButton* f_button_tray = nullptr;
    QPushButton* f_button_help = nullptr;
    QPushButton* f_button_foto = nullptr;
    QPushButton* f_button_info = nullptr;
    QPushButton* f_button_menu = nullptr;
    QWidget* f_panel_tool = nullptr;
    QLabel* f_image = nullptr;
    QLabel* f_image_sql = nullptr;
    QLabel* f_label_sql = nullptr;
    QLabel* f_label_ver = nullptr;
    QLabel* f_label = nullptr;
    QFrame* f_bevel = nullptr;
    QPointer<QWidget> Panel_Down;
    QPointer<QWidget> AdvSplitter_PanelDown;

    void Make();
    // True only on the first call, which restores the placement.
    bool AfterActive();
    void BeforeClose();
    void Caption(const QString& s);
    QString getCaption() const { return wtitle; }
    void SetStyl(int nr);
    void SetSecondBar(QWidget* p);
    void SetSetButtion(QPushButton* b);
    void SetIco(const QPixmap& bmp);
    void MenuButtonEnable(bool state);
    void MenuFormPosition(QWidget* f);
    // Maximised over the screen's work area, so the task bar stays visible.
    void MaxiWin();
    void SysinfoRefresh();
    void SqlConnectMSG();
    void SQLGetDataMSG();
    void SQLHideMSG();
    // A button's click, by its tag.
    void Click(int tag);
    // The bar colour of style nr (0..2), and of its second bar.
    static TColor StyleColor(int nr, bool second);
    // The last screenshot the screenshot button took.
    QImage* last_screenshot() { return &shot_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Frameless();
    void ToNormal();
    void Relayout();
    void Dragger(QWidget* w);
    void SqlShow(const QString& text);
    QPushButton* ToolButton(int tag, int icon, int width, int scheme, const QString& hint,
                            const QString& caption);
    QImage shot_;
    QPushButton* menu_left_ = nullptr;
    QPushButton* menu_right_ = nullptr;
    int styl_ = 0;
    QSizeGrip* size_grip_ = nullptr;
    std::vector<QPushButton*> tools_; // in creation order, left to right
};
