#pragma once
// The information panels' tests: the dashboard tabs' application and sample machines, a
// machine set up with a model of its own, and helpers that read pictures.

#include "tabs_test_app.h"

#include "uMES_FacadeLog.h"
#include "uMES_HBX.h"
#include "uMPI_Factory.h"

#include "tmescanvas.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

// Restores the layout flag of the client when it goes out of scope.
class THdLayout {
public:
    explicit THdLayout(bool hd) : old_(QMES_HBX.ClientHD()), role_(QMES_HBX.Role()) {
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, hd);
    }
    ~THdLayout() { QMES_HBX.SetProgramRole(role_, old_); }

private:
    bool old_;
    TMesProgramRole role_;
};

inline QRgb Rgb(TColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline QRgb Px(const QImage& img, int x, int y) {
    return (img.pixel(x, y) & 0xFFFFFF) | 0xFF000000;
}

// The smallest rectangle holding every pixel that is not white (null when none).
inline QRect Inked(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                r |= QRect(x, y, 1, 1);
    return r;
}

inline bool HasColour(const QImage& img, const QRect& area, TColor c) {
    const QRect a = area & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (Rgb(c) & 0xFFFFFF))
                return true;
    return false;
}

// Whether any pixel of the area differs from the background (text is drawn smoothed, so its
// pixels are near its colour rather than on it).
inline bool HasInk(const QImage& img, const QRect& area, TColor background) {
    const QRect a = area & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (Rgb(background) & 0xFFFFFF))
                return true;
    return false;
}

// Whether the area holds a clearly red pixel.
inline bool HasRed(const QImage& img, const QRect& area) {
    const QRect a = area & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c(img.pixel(x, y));
            if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
                return true;
        }
    return false;
}

class InfoTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetMachine({kSV, "Prasa 3", 6, 75.0f, 120, 3, 40.0f});
        cfg_sv[size_t(kSV)].FC.tryb = 0;
        cfg_model[size_t(kModel)] = TCFGModel{};
        cfg_model[size_t(kModel)].use = true;
        TMesFacadeLog::Instance().Clear();
    }
    void TearDown() override {
        TMesFacadeLog::Instance().Clear();
        TabsTest::TearDown();
    }
    static TCFGModel& Model() { return cfg_model[size_t(kModel)]; }
    static TCFGSV& Sv() { return cfg_sv[size_t(kSV)]; }
};
