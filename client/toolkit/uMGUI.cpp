/*
 * Builds shared controls on Qt widgets that the caller supplies: a button group with one marked
 * button, a calendar selector made of lists, a selector that switches between dates and that
 * calendar, a tile painted into a label, and a side menu. Each control updates its own state and
 * look first and then calls its callback (goClick, onChange or goDraw) if one is set, so a handler
 * can read the new choice at once. Button groups and calendar lists find out which widget was used
 * through its "Tag" property. The two range selectors report a start and a stop as day numbers
 * with a fraction for the time.
 */
#include "uMGUI.h"

#include "platform/clock.h"
#include "tdtselector.h"
#include "thbx_dialog_window.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "uHBXL_FIB.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_G_Res.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

TMESComponents MesComponents;

namespace {
QString Phrase(int nr) {
    // Gives an empty text while no language is loaded, so controls can be built before that.
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

QString Html(TColor c) {
    return TColorToQColor(c).name();
}

struct SchemeColours {
    const char* name;
    TColor face;
    TColor text;
};

// Our look of the button colour schemes.
constexpr SchemeColours kSchemes[] = {
    {"csNeoSilver", MesRGB(225, 225, 225), MesRGB(0, 0, 0)},
    {"csNeoGrass", MesRGB(120, 200, 60), MesRGB(0, 0, 0)},
    {"csNeoSky", MesRGB(120, 180, 240), MesRGB(0, 0, 0)},
    {"csNeoDesert", MesRGB(230, 200, 140), MesRGB(0, 0, 0)},
    {"csNeoRose", MesRGB(240, 160, 170), MesRGB(0, 0, 0)},
    {"csNeoSun", MesRGB(255, 210, 80), MesRGB(0, 0, 0)},
    {"csSilver", MesRGB(192, 192, 192), MesRGB(0, 0, 0)},
};

void SetMenuStyle(QPushButton* b, TColor face, TColor text, TColor hover, TColor hoverText,
                  TColor pressed) {
    // These properties only record the look; the style sheet produces it. ButtonScheme therefore
    // returns csSilver for a menu button whether it is on or off.
    b->setProperty("ColorScheme", QStringLiteral("csSilver"));
    b->setProperty("FaceColor", uint(face));
    // The border has the face colour in each state, so the button doesn't seem to change size
    // under the mouse.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %1;"
                                    "text-align:left;}"
                                    "QPushButton:hover{background:%3;color:%4;border-color:%3;}"
                                    "QPushButton:pressed{background:%5;}")
                         .arg(Html(face), Html(text), Html(hover), Html(hoverText), Html(pressed)));
}
} // namespace

// A null button is accepted, so loops over slots needn't test for gaps. A name not found in
// kSchemes is still recorded, but the button keeps its previous style sheet.
void SetButtonScheme(QPushButton* b, const QString& scheme) {
    if (!b)
        return;
    b->setProperty("ColorScheme", scheme);
    for (const SchemeColours& s : kSchemes)
        if (scheme == QLatin1String(s.name))
            b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;}")
                                 .arg(Html(s.face), Html(s.text)));
}

QString ButtonScheme(const QPushButton* b) {
    return b ? b->property("ColorScheme").toString() : QString();
}

// ---- button group

bool TMXIMenu::ValidSlot(int nr, const char* where) const {
    // A slot counts as valid only if it also holds a button; an empty one is logged and refused
    // like a number out of range.
    if (nr >= 0 && nr < kSlots && A[size_t(nr)])
        return true;
    qDebug() << "TMXIMenu." << where << ": slot" << nr << "ignored";
    return false;
}

// maxid is the last index, not a count, and limits the loops of Mark and SetVisible too. Fill A
// and the Tag properties beforehand. Call this once per group: a second call connects the buttons
// again, and a click would then be reported twice.
void TMXIMenu::init(int maxid, int hint_index) {
    idx = std::clamp(maxid, 0, kSlots - 1);
    for (int i = 0; i <= idx; ++i) {
        QPushButton* b = A[size_t(i)];
        if (!b)
            continue;
        QObject::connect(b, &QPushButton::clicked, this, [this, b] {
            const int tag = b->property("Tag").toInt();
            // Marked before the callback, so the handler already sees the new state.
            Mark(tag);
            if (goClick)
                goClick(tag);
        });
        SetButtonScheme(b, QStringLiteral("csNeoSilver"));
        // An index of 0 means no hints. Otherwise the texts are consecutive phrases: from 100,
        // button 2 gets phrase 102.
        if (hint_index != 0)
            b->setToolTip(Phrase(hint_index + i));
    }
}

void TMXIMenu::Mark(int nr) {
    // The whole group is reset first, so an invalid number leaves no button marked.
    for (int i = 0; i <= idx; ++i)
        SetButtonScheme(A[size_t(i)], QStringLiteral("csNeoSilver"));
    if (ValidSlot(nr, "Mark"))
        SetButtonScheme(A[size_t(nr)], QStringLiteral("csNeoGrass"));
}

// Acts like a click from code: the callback runs each time, even if nr was marked already.
void TMXIMenu::SetNr(int nr) {
    Mark(nr);
    if (goClick)
        goClick(nr);
}

void TMXIMenu::SetVisible(bool state) {
    for (int i = 0; i <= idx; ++i)
        if (A[size_t(i)])
            A[size_t(i)]->setVisible(state);
}

TMXIMenu* TMESComponents::SimpleRangeSelect(QPushButton* b1, QPushButton* b2, QPushButton* b3,
                                            QPushButton* b4, QPushButton* b5, QPushButton* b6,
                                            QPushButton* b7, TNRXEvent ev) const {
    // Created without a parent, so the caller owns the group. The event is stored before SetNr(0)
    // below, which means ev runs once with 0 before the caller has the returned pointer.
    auto* m = new TMXIMenu();
    m->goClick = std::move(ev);
    QPushButton* const bs[] = {b1, b2, b3, b4, b5, b6, b7};
    for (int i = 0; i < 7; ++i) {
        // A null button leaves its slot empty and the others keep their numbers.
        m->A[size_t(i)] = bs[i];
        if (bs[i])
            bs[i]->setProperty("Tag", i);
    }
    // Hint index 0 skips the tooltips in init; the loop below sets them from phrases 379 to 385.
    m->init(6, 0);
    m->SetNr(0);
    for (int i = 0; i < 7; ++i)
        if (bs[i])
            bs[i]->setToolTip(Phrase(379 + i));
    return m;
}

// ---- calendar selector

TMesRMDZ::TMesRMDZ(QWidget* p, uint8_t m, TColor bgcolor) : QObject(p), p_baza(p), mode(m) {
    // The mode decides which lists exist. All have the year, and all but 5 the month. Modes 1 to 4
    // add the day, and 3 and 4 also the Z list. In modes 2 and 4 the day may be left open with
    // "--", in mode 4 the Z entry as well.
    p->setFixedSize(430, 28);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, TColorToQColor(bgcolor));
    p->setPalette(pal);
    int y = 0;
    int mo = 0;
    int d = 0;
    plat::DecodeDate(plat::Clock().Now(), y, mo, d);
    int left = 3;
    cbr = AddList(left, 66, 0);
    // The first entry must stay 2015: FillDays and Changed calculate the year as 2015 plus the
    // index, so index 9 is 2024.
    for (int yy = 2015; yy <= y; ++yy)
        cbr->addItem(QString::number(yy));
    cbr->setMaxVisibleItems(std::max(1, cbr->count()));
    cbr->setCurrentIndex(cbr->count() - 1);
    if (mode != 5) {
        // Tag 9 marks the month list; the handler below compares with it to know when the days
        // must be refilled.
        cbmc = AddList(left, 120, 9);
        for (int k = 1; k <= 12; ++k)
            cbmc->addItem(
                QStringLiteral("%1  %2").arg(k, 2, 10, QLatin1Char('0')).arg(Phrase(29 + k)));
        cbmc->setCurrentIndex(mo - 1);
    }
    if (mode >= 1 && mode <= 4) {
        cbd = AddList(left, 50, 0);
        FillDays();
        // Looked up by text because "--" shifts the index: day 5 is entry 5 in mode 2 but entry 4
        // in mode 1.
        cbd->setCurrentIndex(cbd->findText(QString::number(d)));
    }
    if (mode == 3 || mode == 4) {
        cbz = AddList(left, 60, 0);
        if (mode == 4)
            cbz->addItem(QStringLiteral("--"));
        cbz->addItems({QStringLiteral("Z1"), QStringLiteral("Z2"), QStringLiteral("Z3")});
        cbz->setCurrentIndex(0);
    }
    for (QComboBox* cb : {cbr, cbmc, cbd, cbz})
        if (cb)
            QObject::connect(cb, &QComboBox::activated, this,
                             [this, cb](int) { Changed(cb->property("Tag").toInt() == 9); });
    if (mode != 5) {
        p->setFixedWidth(mode == 0 ? 259 : 314);
        // Works out the range for the initial choice. onChange can't be set yet, so nobody is
        // notified.
        Changed(false);
    }
}

// Advances left past the new list, so lists stand side by side in the order they are made: at 3,
// 74, 199 and 254.
QComboBox* TMesRMDZ::AddList(int& left, int width, int tag) {
    auto* cb = new QComboBox(p_baza);
    cb->setGeometry(left, 0, width, 20);
    QFont f = cb->font();
    // Converts 10 points at 96 dpi into 13 pixels, which keeps the text size the same on other
    // displays.
    f.setPixelSize(MulDiv(10, 96, 72));
    cb->setFont(f);
    cb->setProperty("Tag", tag);
    left += width + 5;
    return cb;
}

void TMesRMDZ::FillDays() {
    if (!cbd || !cbr)
        return;
    const int y = 2015 + std::max(0, cbr->currentIndex());
    const int m = cbmc ? cbmc->currentIndex() + 1 : 1;
    const int n = myTime.Dni_w_miesiacu(m, y);
    // The chosen day is remembered as text, since clear() loses the selection.
    const QString prev = cbd->currentText();
    const QSignalBlocker block(cbd);
    cbd->clear();
    if (mode == 2 || mode == 4)
        cbd->addItem(QStringLiteral("--"));
    for (int k = 1; k <= n; ++k)
        cbd->addItem(QString::number(k));
    cbd->setMaxVisibleItems(n + 1);
    const int at = cbd->findText(prev);
    // If the new month is shorter, the old day is not found: going from 31 March to April selects
    // the first entry, which is day 1 or "--" depending on the mode.
    cbd->setCurrentIndex(at >= 0 ? at : 0);
}

void TMesRMDZ::Changed(bool fromMonth) {
    year = 2015 + std::max(0, cbr->currentIndex());
    if (fromMonth && cbd)
        FillDays();
    const int dEntry = cbd ? cbd->currentIndex() : 0;
    const int zEntry = cbz ? cbz->currentIndex() : 0;
    // In a list that begins with "--" the index is already the number, and 0 means no choice. In a
    // list without it, entry 0 stands for 1, so one is added.
    switch (mode) {
    case 0:
        day = 0;
        zr = 0;
        break;
    case 1:
        day = dEntry + 1;
        zr = 0;
        break;
    case 2:
        day = dEntry;
        zr = 0;
        break;
    case 3:
        day = dEntry + 1;
        zr = zEntry + 1;
        break;
    case 4:
        day = dEntry;
        zr = zEntry;
        break;
    default:
        break;
    }
    if (mode <= 4) {
        mc = cbmc ? cbmc->currentIndex() + 1 : 0;
        // Day 0 means the whole month: for February 2024 the range runs from the 1st at midnight
        // to the 29th. Adding 0.99999 of a day stops just under a second before the next midnight.
        // The Z choice doesn't narrow the range; it is found in zr.
        if (day == 0) {
            dtStart = plat::EncodeDate(year, mc, 1);
            dtStop = plat::EncodeDate(year, mc, myTime.Dni_w_miesiacu(mc, year)) + 0.99999;
        } else {
            dtStart = plat::EncodeDate(year, mc, day);
            dtStop = dtStart + 0.99999;
        }
    }
    rangeStr.clear();
    const int parts[] = {year, mode <= 4 ? mc : 0, day, zr};
    const int phrases[] = {23, 24, 64, 26};
    // Parts that are 0 are left out, so a whole month is described by year and month alone.
    for (int i = 0; i < 4; ++i)
        if (parts[i] != 0)
            rangeStr += Phrase(phrases[i]) + QStringLiteral(": ") + QString::number(parts[i]) +
                        QStringLiteral("  ");
    for (QComboBox* cb : {cbr, cbmc, cbd, cbz})
        if (cb)
            cb->hidePopup();
    if (onChange) {
        TFIBReportRead::ProcessEvents();
        onChange();
    }
}

// ---- range selector

TMesMultiTimeSelector::TMesMultiTimeSelector(QWidget* p, uint8_t m, uint8_t rm_mode, TColor bgcolor)
    : QObject(p), p_baza(p) {
    p->setFixedSize(430, 20);
    auto fill = [bgcolor](QWidget* w) {
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, TColorToQColor(bgcolor));
        w->setPalette(pal);
    };
    fill(p);
    p_dts = THBX_VCLWidgets::CreatePanel(p, bgcolor, {});
    p_rm = THBX_VCLWidgets::CreatePanel(p, bgcolor, {});
    // The switch reads "<>", as the quick help draws it.
    s_button = THBX_VCLWidgets::CreateXIButton(p, THBX_ButtonScheme::NeoSky, 42, -1, 0, 0,
                                               QStringLiteral("<>"));
    s_button->setProperty("ColorScheme", QStringLiteral("csNeoSky"));
    s_button->setGeometry(0, 0, 42, 20);
    // The switch sits at the left edge; whichever selector shows follows it.
    p_dts->move(42, 0);
    p_rm->move(42, 0);
    // Both selectors report through TakeFrom, and the flag says which of them to read.
    dtSelect1 = new TDTSelector(
        p_dts, [this] { TakeFrom(true); }, false, false);
    rm = new TMesRMDZ(p_rm, rm_mode, bgcolor);
    rm->onChange = [this] { TakeFrom(false); };
    connect(s_button, &QPushButton::clicked, this, [this] { Switch(); });
    // switch_mode has to come first, because it sets dt_active, which updateDT uses to choose the
    // source.
    switch_mode(m);
    updateDT();
}

// Modes 0 and 2 show the dates, 1 and 3 the calendar, and 4 neither. The button works only in 0
// and 1, so 2 and 3 fix the choice. The range isn't read again here; that takes a call of
// updateDT. In mode 4 updateDT reads the calendar, as dt_active is then false.
void TMesMultiTimeSelector::switch_mode(uint8_t m) {
    switch (m) {
    case 0:
    case 2:
        p_dts->setVisible(true);
        p_rm->setVisible(false);
        break;
    case 1:
    case 3:
        p_dts->setVisible(false);
        p_rm->setVisible(true);
        break;
    case 4:
        p_dts->setVisible(false);
        p_rm->setVisible(false);
        break;
    default:
        break;
    }
    if (m <= 4)
        s_button->setEnabled(m <= 1);
    // isHidden is used because isVisible is also false for a child whose window hasn't been shown
    // yet.
    dt_active = !p_dts->isHidden();
    mode = m;
}

void TMesMultiTimeSelector::Switch() {
    // The first line flips the date panel, and the second reads its new state to give the calendar
    // the opposite one. If the dates were showing, they are now hidden, the calendar appears and
    // dt_active becomes false.
    p_dts->setVisible(p_dts->isHidden());
    p_rm->setVisible(p_dts->isHidden());
    dt_active = !p_dts->isHidden();
    updateDT();
    if (onChange)
        onChange();
}

void TMesMultiTimeSelector::updateDT() {
    dtStart = dt_active ? dtSelect1->DTStart : rm->dtStart;
    dtStop = dt_active ? dtSelect1->DTStop : rm->dtStop;
}

// Reads the selector that reported the change, without looking at dt_active.
void TMesMultiTimeSelector::TakeFrom(bool fromDates) {
    dtStart = fromDates ? dtSelect1->DTStart : rm->dtStart;
    dtStop = fromDates ? dtSelect1->DTStop : rm->dtStop;
    if (onChange)
        onChange();
}

void TMesRMDZ::hide_zr(bool sw) {
    if (cbz)
        cbz->setVisible(!sw);
    // Without the Z list the day is compulsory (mode 1); with it, day and Z may both be left open
    // (mode 4). FillDays has to follow, because only mode 4 has the "--" entry.
    mode = sw ? 1 : 4;
    FillDays();
}

// ---- tile button

TPMetroButton::TPMetroButton(QLabel* i) : QObject(i), img(i) {
    // A label has no hover signal of its own, so its enter and leave events are watched here. The
    // label is also the parent, so this object is deleted with it.
    img->installEventFilter(this);
}

bool TPMetroButton::eventFilter(QObject* o, QEvent* e) {
    if (o == img && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
        inside = e->type() == QEvent::Enter;
        if (inside && !disabled)
            img->setCursor(Qt::PointingHandCursor);
        else
            img->unsetCursor();
        RD();
    }
    // The event is passed on rather than consumed, so the label still handles it.
    return QObject::eventFilter(o, e);
}

void TPMetroButton::RD() {
    // Sized from the label at each drawing, with at least one pixel each way, so that an image can
    // be made for an empty label too.
    cv = TMesCanvas::NewImage(std::max(1, img->width()), std::max(1, img->height()));
    {
        // The inner block ends the painter before the image is turned into a pixmap below.
        QPainter p(&cv);
        TMesCanvas c(p);
        c.N_reset(false, clWhite);
        // A disabled tile shows only its first text on silver, ignores the hover state and doesn't
        // call goDraw.
        if (disabled) {
            c.N_FillRect(0, 0, cv.width(), cv.height(), clSilver, clSilver, 1);
            c.N_TextOut(5, 4, 12, bName, clWhite);
        } else {
            TColor tile = bState ? bgColor : bColor;
            if (inside)
                tile = hbxGt.ColorDarkLight(tile, -10);
            c.N_FillRect(0, 0, cv.width(), cv.height(), tile, tile, 1);
            c.N_Font(12, clWhite, false);
            // The texts are drawn with a filled background, so the brush must have the tile's
            // colour or they would stand in boxes.
            c.SetBrush(tile);
            c.N_Transparent(false);
            c.N_TextOut(5, 4, bName);
            c.N_TextOut(5, 25, bName2);
            c.SetFontSize(8);
            c.N_TextOut(8, 60, bName3);
            c.N_Styl(tile, clBlack, 1);
            c.N_Font(9, clWhite, false);
        }
    }
    img->setPixmap(QPixmap::fromImage(cv));
    // Runs after the pixmap is set, so the callback can read or replace the finished picture in
    // the label.
    if (!disabled && goDraw)
        goDraw(img);
}

// ---- side menu

TMesMenu::TMesMenu(QWidget* p, int lmarg) : QObject(p), parent_panel(p), lmargin(lmarg) {
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(53, 53, 53));
    p->setPalette(pal);
    // A layout the panel already has is kept. The stretch in the new one holds the buttons at the
    // top, and addBtn inserts above the last item.
    if (!p->layout()) {
        auto* lay = new QVBoxLayout(p);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addStretch();
    }
}

bool TMesMenu::ValidSlot(int nr, const char* where) const {
    // Checks the range only; unlike in TMXIMenu, the slot may still be empty, so callers test vbtn
    // themselves.
    if (nr >= 0 && nr < kSlots)
        return true;
    qDebug() << "TMesMenu." << where << ": slot" << nr << "ignored";
    return false;
}

QList<QIcon> MesImageList(const QString& name) {
    QList<QIcon> icons;
    for (int i = 0; i < MES_G_Res.ListCount(name); ++i)
        icons << QIcon(QPixmap::fromImage(MES_G_Res.ListImage(name, i)));
    return icons;
}

void MesUseImageLists(THBX_DialogWindow& dialog) {
    dialog.ProgramImages = MesImageList;
}

// Call this before addBtn, which takes its icon from the list at that moment; buttons already made
// keep theirs.
void TMesMenu::UseImageList(const QString& name) {
    imagelist = MesImageList(name);
}

// nr is the slot used by the other methods, idx the picture in the image list, and nraction the
// number reported on a click, where 0 means report nr itself.
void TMesMenu::addBtn(int nr, int height, int idx, int nraction, const QString& caption) {
    if (!ValidSlot(nr, "addBtn"))
        return;
    auto* b = new QPushButton(caption, parent_panel);
    b->setFixedHeight(height);
    b->setProperty("Tag", nr);
    if (idx >= 0 && idx < imagelist.size()) {
        b->setIcon(imagelist[idx]);
    } else {
        // A menu entry without its picture starts at the panel's edge: a programming error.
        qCritical().noquote() << QStringLiteral(
                                     "TMesMenu.addBtn: \"%1\" names image %2, the menu's "
                                     "list holds %3")
                                     .arg(caption)
                                     .arg(idx)
                                     .arg(imagelist.size());
    }
    QFont f = b->font();
    f.setPixelSize(MulDiv(10, 96, 72));
    b->setFont(f);
    auto* lay = qobject_cast<QVBoxLayout*>(parent_panel->layout());
    if (lay) {
        // Below the buttons already there, above the closing stretch.
        lay->insertWidget(std::max(0, lay->count() - 1), b);
        b->setContentsMargins(lmargin, 0, 0, 0);
    }
    vbtn[size_t(nr)] = b;
    vbtn_act[size_t(nr)] = nraction;
    QObject::connect(b, &QPushButton::clicked, this, [this, nr] { Clicked(nr); });
    SetStyleOff(nr);
}

void TMesMenu::SetStyleOff(int nr) {
    if (!ValidSlot(nr, "SetStyleOff") || !vbtn[size_t(nr)])
        return;
    // The flag and the look are set together, here and in SetStyleOn, so IsOn agrees with what the
    // menu shows.
    vbtn_state[size_t(nr)] = false;
    SetMenuStyle(vbtn[size_t(nr)], MesRGB(70, 70, 70), clWhite, MesRGB(100, 106, 113), clWhite,
                 MesRGB(28, 255, 28));
}

void TMesMenu::SetStyleOn(int nr) {
    if (!ValidSlot(nr, "SetStyleOn") || !vbtn[size_t(nr)])
        return;
    vbtn_state[size_t(nr)] = true;
    const TColor on = MesRGB(28, 255, 28);
    // Hover and pressed have the same colour as the active state, so the current entry doesn't
    // react to the mouse.
    SetMenuStyle(vbtn[size_t(nr)], on, clBlack, on, clBlack, on);
}

bool TMesMenu::IsOn(int nr) const {
    return nr >= 0 && nr < kSlots && vbtn_state[size_t(nr)];
}

void TMesMenu::AllOff() {
    for (int i = 0; i <= 10; ++i)
        if (vbtn[size_t(i)])
            SetStyleOff(i);
}

void TMesMenu::Clicked(int t) {
    // Only when single_mode is off does a click move the mark; otherwise the entry's look is left
    // to the handler.
    if (!single_mode) {
        AllOff();
        SetStyleOn(t);
    }
    // Slot 3 with action 12 reports 12; with action 0 it reports 3.
    const int n = vbtn_act[size_t(t)] != 0 ? vbtn_act[size_t(t)] : t;
    if (goClick)
        goClick(n);
}

// Selects an entry from code. Unlike a click, it moves the mark whatever single_mode says and
// reports the slot number itself, not the entry's action number.
void TMesMenu::SetNr(int nr) {
    if (!ValidSlot(nr, "SetNr"))
        return;
    AllOff();
    SetStyleOn(nr);
    if (goClick)
        goClick(nr);
}

// Changes only whether the button can be used; the on or off mark stays as it is.
void TMesMenu::SetEnable(int nr, bool state) {
    if (ValidSlot(nr, "SetEnable") && vbtn[size_t(nr)])
        vbtn[size_t(nr)]->setEnabled(state);
}
