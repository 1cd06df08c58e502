/*
 * Turns a given widget into a black numeric panel whose up, down and calculator buttons change the
 * value. The constructor sizes the panel from a table, the caller fills in the public fields, and
 * make builds the label and buttons from them. The buttons go through Press, which redraws and
 * then calls onChange; setValueFloat and setValueInt only store and redraw, without a look at the
 * bounds.
 */
#include "thbxspin.h"

#include "thbx_vcl_ui.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <cmath>

namespace {

struct SpinSize {
    int width;
    int height;
    int digits;
    int button;
    int margin;
    int caption;
};

// Indexed by sSize, which the constructor caps at 2, the last row.
constexpr SpinSize kSizes[] = {
    {113, 20, 11, 16, 1, 10},
    {160, 25, 14, 22, 2, 12},
    {320, 40, 22, 35, 4, 12},
};

} // namespace

THBXSpin::THBXSpin(QWidget* p, uint8_t aSize, bool SasFloat, int prec)
    : QObject(p), p_baza(p), sSize(aSize > 2 ? 2 : aSize), precision(prec), asFloat(SasFloat) {
    const SpinSize& s = kSizes[sSize];
    sWidth = s.width;
    sHeight = s.height;
    fsize = s.digits;
    sBWidth = s.button;
    fMK = s.margin;
    fcaptionsize = s.caption;
    p->setFixedSize(sWidth, sHeight);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::black);
    p->setPalette(pal);
}

// Call it once, with the fields set and the panel in place: a second call would put another space
// before Units and build the widgets again.
void THBXSpin::make() {
    if (!Units.isEmpty())
        Units.prepend(u' ');
    vformat = asFloat ? QStringLiteral("# ### ##0.") + QString(std::max(0, precision), u'0')
                      : QStringLiteral("# ### ##0");

    auto* lay = new QHBoxLayout(p_baza);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    flabel = new QLabel(p_baza);
    flabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    flabel->setContentsMargins(0, fMK, 3, fMK);
    QFont f = flabel->font();
    f.setPointSize(fsize);
    flabel->setFont(f);
    flabel->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(TColorToQColor(fcolor).name()));
    // What the three buttons leave, less 3 pixels: 113 - 48 - 3 = 62 for the smallest size.
    // SetWidth must use the same sum.
    flabel->setFixedWidth(std::max(0, sWidth - 3 * sBWidth - 3));
    lay->addWidget(flabel);
    lay->addStretch(1);

    struct B {
        QPushButton** slot;
        int tag;
        int icon;
        THBX_ButtonScheme scheme;
    };
    const B buttons[] = {{&fbutton_up, 0, 7, THBX_ButtonScheme::NeoSilver},
                         {&fbutton_dn, 1, 8, THBX_ButtonScheme::NeoSilver},
                         {&fbutton_calc, 2, 45, THBX_ButtonScheme::NeoSky}};
    for (const B& b : buttons) {
        QPushButton* btn =
            THBX_VCLWidgets::CreateXIButton(p_baza, b.scheme, sBWidth, b.icon, b.tag, 0, {});
        btn->setFixedHeight(sHeight);
        btn->setFocusPolicy(Qt::NoFocus);
        // They react to the press, as the touch panels expect.
        const int tag = b.tag;
        // The tag is captured by value, as the buttons array is gone once make returns.
        connect(btn, &QPushButton::pressed, this, [this, tag] { Press(tag); });
        *b.slot = btn;
    }

    // The caption belongs to the panel's parent and ends 4 pixels left of the panel; it is placed
    // once and doesn't follow later moves.
    if (!aCaption.isEmpty() && p_baza->parentWidget()) {
        fcaptionlabel = new QLabel(nlang.FrazaL(aCaption), p_baza->parentWidget());
        QFont cf = fcaptionlabel->font();
        cf.setPointSize(fcaptionsize);
        fcaptionlabel->setFont(cf);
        fcaptionlabel->adjustSize();
        fcaptionlabel->move(p_baza->x() - 4 - fcaptionlabel->width(),
                            p_baza->y() + p_baza->height() - fcaptionsize - 5);
    }
    Redraw();
}

void THBXSpin::SetWidth(int w) {
    sWidth = w;
    p_baza->setFixedWidth(w);
    if (flabel)
        flabel->setFixedWidth(std::max(0, sWidth - 3 * sBWidth - 3));
}

void THBXSpin::setValueFloat(double v) {
    aValue = v;
    Redraw();
}

int32_t THBXSpin::valueInt() const {
    // Halves go to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return int32_t(std::nearbyint(aValue));
}

void THBXSpin::setValueInt(int32_t v) {
    aValue = v;
    Redraw();
}

QString THBXSpin::Text() const {
    return myStr.MyFormatFloat(vformat, aValue) + Units;
}

void THBXSpin::Redraw() {
    if (flabel)
        flabel->setText(Text());
}

double THBXSpin::Step() const {
    if (!UpDnPrec)
        return 1;
    constexpr double kSteps[] = {1, 0.1, 0.01, 0.001, 0.0001};
    // Precision 2 steps by 0.01; outside 0 to 4 the step is 0.
    return precision >= 0 && precision <= 4 ? kSteps[precision] : 0;
}

void THBXSpin::Press(int tag) {
    const double before = aValue;
    const double maxV = vMax == 0 ? kUnboundedMax : double(vMax);
    const double minV = double(vMin);
    // The bounds are single floats: a step that lands on a bound as a single (0.6 + 0.1
    // against the single 0.7) reaches the bound itself instead of being refused.
    const auto onBound = [](double v, double bound) { return float(v) == float(bound); };
    if (tag == 0) {
        const double v = aValue + Step();
        // A step past the bound is refused, not cut: at 9.5 with vMax 10 and step 1 the value
        // stays 9.5. Up tests only the maximum and down only the minimum, so a value set outside
        // the range can step back towards it.
        if (v > maxV && !onBound(v, maxV))
            return;
        aValue = v > maxV ? maxV : v;
    } else if (tag == 1) {
        const double v = aValue - Step();
        if (v < minV && !onBound(v, minV))
            return;
        aValue = v < minV ? minV : v;
    } else if (tag == 2) {
        if (!HBX.D)
            return;
        aValue = asFloat ? HBX.D->bigCalcFloat(aCaption, aValue)
                         : double(HBX.D->bigCalcInt(aCaption, valueInt()));
    } else {
        return;
    }
    // The label is redrawn first, so an onChange handler finds value and text in step.
    Redraw();
    if (aValue != before && onChange)
        onChange();
}
