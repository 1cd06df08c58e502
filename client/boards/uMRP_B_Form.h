#pragma once
// What the operator board and the order and machine summary board share: the borderless
// window with its title bar, the range selector, the scroll box of result panels with the
// pictures and grids, and the event panel with its seven mode buttons, the "EV" box, the
// comment memo and icon. The boards fill it on their first activation and on range changes.

#include "uMRP_B.h"
#include "uMRP_HD.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;
class QWidget;
class THBX_HTMLabel;
class THBX_TitleBar;
class TMES_EV;
class TMXIMenu;
class TMesMultiTimeSelector;

class TMRP_B_Form : public QDialog {
public:
    // key: the title bar's settings key.
    TMRP_B_Form(QWidget* parent, const QString& key);
    ~TMRP_B_Form() override;

    THBX_TitleBar* title_bar = nullptr;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    TMRP_HD hd{false};
    std::unique_ptr<TMES_EV> EV;
    TMRP_Board mrpb;
    std::unique_ptr<TMXIMenu> XIEVMenu;
    int32_t gmode = 0;

    QWidget* Panel_top = nullptr;
    QWidget* Panel_baza_time = nullptr;
    QPushButton* XiButton3 = nullptr; // "raport zbiorczy ^L848"
    QScrollArea* ScrollBox1 = nullptr;
    QVBoxLayout* box = nullptr;
    THBX_HTMLabel* HTMLabel_head = nullptr;
    QLabel* Image_st = nullptr;
    QLabel* Image_oee = nullptr;
    QTableWidget* sg1 = nullptr;
    QTableWidget* sg_op = nullptr;
    QWidget* Panel_view_ev = nullptr;
    QWidget* Panel_ev_list = nullptr; // where the event list builds its grid
    std::array<QPushButton*, 7> XiButton_ev{};
    QCheckBox* CheckBox1 = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QLabel* Image_ev = nullptr;
    // The pictures as drawn (probed by tests).
    QImage st_img = QImage(1437, 267, QImage::Format_RGB32);
    QImage oee_img = QImage(1437, 377, QImage::Format_RGB32);

    // How many refreshes ran.
    int refreshes = 0;

    virtual void Refresh() = 0;
    // Reloads only the event list.
    virtual void LoadEvents() = 0;
    // The "EV" box was clicked: the events again, by default whatever the box shows.
    virtual void CheckBox1Click() { LoadEvents(); }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // A result grid on the scroll box, under its caption when it has one (a grid that writes
    // its caption into its first row has none).
    QTableWidget* AddGrid(const char* name, const QString& caption);
    QLabel* AddImage(const char* name, const QString& caption);
    // The event panel at the end of the scroll box, its list made in mode evMode.
    void AddEvents(uint8_t evMode);
    static void ShowImage(QLabel* l, const QImage& img);
    // The grid as high as its rows, titles and scroll bar: the board's scroll box scrolls,
    // the grid shows every row.
    static void ShowAllRows(QTableWidget* g);
    // Refresh in one reading: its statements of one moment and kept prepared.
    void RefreshInOneReading();

private:
    bool first_ = false;
};
