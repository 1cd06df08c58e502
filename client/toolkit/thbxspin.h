#pragma once
// The numeric field of the order and operator forms: large digits on a black panel with up,
// down and calculator buttons. Create, set the bounds, units and caption, then make.

#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class THBXSpin : public QObject {
public:
    static constexpr double kUnboundedMax = 100000000;

    // aSize 0, 1 or 2 (larger sizes are taken as 2).
    THBXSpin(QWidget* p, uint8_t aSize, bool SasFloat, int prec);

    QWidget* p_baza = nullptr;
    double aValue = 0;
    uint8_t sSize = 0;
    QString aCaption;
    float vMax = 0;           // 0: unbounded (100000000)
    float vMin = 0;           // 0: stops at 0
    TColor fcolor = 0x00FF00; // lime
    bool UpDnPrec = false;    // the buttons step by the last decimal
    QString Units;
    int32_t precision = 0;
    std::function<void()> onChange;
    QString vformat;
    bool asFloat = false;
    int sWidth = 0;
    int sHeight = 0;
    int sBWidth = 0;
    int fMK = 0;
    int fsize = 0;
    int fcaptionsize = 0;
    QPushButton* fbutton_up = nullptr;
    QPushButton* fbutton_dn = nullptr;
    QPushButton* fbutton_calc = nullptr;
    QLabel* flabel = nullptr;
    QLabel* fcaptionlabel = nullptr;

    void make();
    void SetWidth(int w);

    double valueFloat() const { return aValue; }
    void setValueFloat(double v);
    int32_t valueInt() const;
    void setValueInt(int32_t v);
    // The digits as shown.
    QString Text() const;

    // The three buttons' presses (tag 0 up, 1 down, 2 calculator).
    void Press(int tag);
    double Step() const;

private:
    void Redraw();
};
