#pragma once
// Small widgets the client windows compose from ordinary controls: a group of mutually
// exclusive buttons (TMXIMenu) and its factory (TMESComponents, global MesComponents), the
// year / month / day / shift selector (TMesRMDZ), the tile button painted through the canvas
// layer (TPMetroButton) and the vertical side menu (TMesMenu). Each reacts to its controls'
// events and reports through one callback; none keeps a timer.
//
// Button colour schemes ("csNeoSilver", "csNeoGrass", "csNeoSky", "csSilver") are kept in the
// button's property "ColorScheme" and shown through its style sheet.

#include "platform/tdatetime.h"
#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class THBX_DialogWindow;

// An event with one integer argument.
using TNRXEvent = std::function<void(int tag)>;

void SetButtonScheme(QPushButton* b, const QString& scheme);
QString ButtonScheme(const QPushButton* b);

// The pictures of the picture holder's image list of that name as icons, by index; none for an
// unknown name.
QList<QIcon> MesImageList(const QString& name);
// The pop-up menus of the windowed facade take the picture holder's image lists by name too.
void MesUseImageLists(THBX_DialogWindow& dialog);

class TMXIMenu : public QObject {
public:
    static constexpr int kSlots = 11;

    std::array<QPointer<QPushButton>, kSlots> A{};
    TNRXEvent goClick;
    int idx = 0;

    void init(int maxid, int hint_index);
    void SetNr(int nr);
    void SetVisible(bool state);

private:
    void Mark(int nr);
    bool ValidSlot(int nr, const char* where) const;
};

class TMESComponents {
public:
    // Seven buttons (the automatic range and ranges 1..6) as one menu; reports 0 at once.
    TMXIMenu* SimpleRangeSelect(QPushButton* b1, QPushButton* b2, QPushButton* b3, QPushButton* b4,
                                QPushButton* b5, QPushButton* b6, QPushButton* b7,
                                TNRXEvent ev) const;
};

extern TMESComponents MesComponents;

class TMesRMDZ : public QObject {
public:
    // Builds the lists for mode m (0 month, 1 day, 2 month or day, 3 day and shift, 4 month or
    // day with or without shift, 5 year only) on panel p.
    TMesRMDZ(QWidget* p, uint8_t m, TColor bgcolor);

    QWidget* p_baza = nullptr;
    uint8_t mode = 0;
    int year = 0;
    int mc = 0;
    int day = 0;
    int zr = 0;
    TDateTime dtStart = 0;
    TDateTime dtStop = 0;
    QString rangeStr;
    QComboBox* cbr = nullptr;
    QComboBox* cbmc = nullptr;
    QComboBox* cbd = nullptr;
    QComboBox* cbz = nullptr;
    std::function<void()> onChange;

    void hide_zr(bool sw);
    // The change handler (as the lists call it); fromMonth refills the day list first.
    void Changed(bool fromMonth);

private:
    QComboBox* AddList(int& left, int width, int tag);
    void FillDays();
};

class TDTSelector;

// A range field that switches between the date-time range selector and the calendar selector
// with one button; reports every change of the visible one.
class TMesMultiTimeSelector : public QObject {
public:
    // mode as switch_mode; rm_mode the calendar selector's mode.
    TMesMultiTimeSelector(QWidget* p, uint8_t mode, uint8_t rm_mode, TColor bgcolor);

    TDateTime dtStart = 0;
    TDateTime dtStop = 0;
    QWidget* p_baza = nullptr;
    TDTSelector* dtSelect1 = nullptr;
    TMesRMDZ* rm = nullptr;
    bool dt_active = false; // the date-time selector is the visible one
    std::function<void()> onChange;
    uint8_t mode = 0;
    QWidget* p_dts = nullptr;
    QWidget* p_rm = nullptr;
    QPushButton* s_button = nullptr;

    // 0 date-time, 1 calendar (switch on); 2 date-time only, 3 calendar only, 4 neither.
    void switch_mode(uint8_t m);
    // The range of the selector dt_active names, without an event.
    void updateDT();
    // The switch button's click.
    void Switch();

private:
    void TakeFrom(bool fromDates);
};

class TPMetroButton : public QObject {
public:
    explicit TPMetroButton(QLabel* i);

    QLabel* img = nullptr;
    QImage cv;
    std::function<void(QLabel*)> goDraw;
    QString bName;
    QString bName2;
    QString bName3;
    bool bState = false;
    TColor bColor = 0xFFFFFF;
    TColor bgColor = 0x2155FF; // (255, 85, 33)
    bool disabled = false;
    QString code;
    bool inside = false;

    void RD();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TMesMenu : public QObject {
public:
    static constexpr int kSlots = 31;

    TMesMenu(QWidget* p, int lmarg);

    QWidget* parent_panel = nullptr;
    bool single_mode = false;
    std::array<QPointer<QPushButton>, kSlots> vbtn{};
    TNRXEvent goClick;
    std::array<bool, kSlots> vbtn_state{};
    std::array<int, kSlots> vbtn_act{};
    QList<QIcon> imagelist;
    int lmargin = 0;

    // The images of the picture holder's list name become the images addBtn's idx chooses.
    void UseImageList(const QString& name);
    void addBtn(int nr, int height, int idx, int nraction, const QString& caption);
    void SetNr(int nr);
    void SetEnable(int nr, bool state);
    void SetStyleOn(int nr);
    void SetStyleOff(int nr);
    bool IsOn(int nr) const;

private:
    void Clicked(int t);
    void AllOff();
    bool ValidSlot(int nr, const char* where) const;
};
