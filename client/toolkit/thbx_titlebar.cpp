/*
 * Strips the system frame from a window and runs a hand-drawn bar in its place. The constructor
 * changes the window, puts this object as event filter on it and on the bar panel, and restores
 * the lower panel's height; Make then creates the bar's widgets from the option fields, so these
 * have to be set between the two. Button clicks end in Click by their tag, while drags,
 * double-clicks and resizes come in through eventFilter, and Relayout places the widgets by hand.
 * AfterActive reads the window's placement back and BeforeClose stores it, both under ini_key.
 */
#include "thbx_titlebar.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_dialog_frame.h"
#include "thbx_vcl_ui.h"
#include "tmescanvas.h"
#include "uHBXC_SForm.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QSplitter>

#include <algorithm>

namespace {

// Gives null until HBX.CFG exists and holds a settings file, so callers test the result first. The
// pointer is borrowed; HBX.CFG keeps the object.
TCustomIniFile* UserIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

// A child widget does not paint its own background unless auto-fill is on, so the palette colour
// alone would not show. Starting from the widget's present palette keeps its other colours.
void Fill(QWidget* w, TColor c) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, TColorToQColor(c));
    w->setPalette(pal);
}

void WhiteText(QLabel* l, int pt) {
    QFont f = l->font();
    f.setPointSize(pt);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
}

// Our picture of the SQL indicator: a small database drum.
QPixmap SqlPicture() {
    QPixmap pm(20, 24);
    // A new pixmap's pixels are undefined, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(255, 200, 40));
    // The ellipses come after the rectangle and are centred on its edges: 1 + 8/2 = 5 is its top
    // and 15 + 8/2 = 19 its bottom, so the body meets both lids.
    p.drawRect(2, 5, 15, 14);
    p.drawEllipse(2, 1, 15, 8);
    p.drawEllipse(2, 15, 15, 8);
    return pm;
}

// A captioned button keeps its designed width unless its picture and caption, in the font the
// button really has, need more.
// A tool button's picture keeps this much of the button's width free: the padding of 2 px
// on either side and the frame.
constexpr int kToolIconMargin = 6;

// Only widens: a 70 px button that asks for 84 gets 84, one that asks for 60 stays at 70. The size
// hint depends on text and style sheet, so this has to run again after either changes.
void FitCaption(QPushButton* b) {
    if (!b->text().isEmpty())
        b->setFixedWidth(std::max(b->width(), b->sizeHint().width()));
}

// A button of the bar: a captioned one first takes the width its caption needs at the bar's
// size (never less than designed), and only then is the caption fitted to it, so the caption
// keeps its size and shows whole.
QPushButton* BarButton(QWidget* parent, THBX_ButtonScheme s, int width, int icon, int tag,
                       const QString& caption) {
    QPushButton* b = THBX_VCLWidgets::CreateXIButton(parent, s, width, icon, tag, 0, QString());
    if (caption.isEmpty())
        return b;
    b->setText(caption);
    constexpr int pt = THBX_VCLWidgets::kXIButtonFontPt;
    b->setFixedWidth(std::max(width, HBX_ButtonCaptionWidth(b, pt)));
    HBX_FitButtonCaption(b, s, pt);
    return b;
}

// A label at least as high as a line of its font.
int LineHeight(const QLabel* l, int design) {
    // A design height of 14 with a font line of 17 gives 17, so larger fonts are not cut off.
    return std::max(design, QFontMetrics(l->font()).height());
}

THBX_ButtonScheme SchemeOf(int nr) {
    return static_cast<THBX_ButtonScheme>(nr);
}

const char* SchemeName(THBX_ButtonScheme s) {
    switch (s) {
    case THBX_ButtonScheme::NeoDesert:
        return "csNeoDesert";
    case THBX_ButtonScheme::NeoSky:
        return "csNeoSky";
    case THBX_ButtonScheme::NeoSilver:
        return "csNeoSilver";
    case THBX_ButtonScheme::NeoRose:
        return "csNeoRose";
    case THBX_ButtonScheme::NeoSun:
        return "csNeoSun";
    }
    // Reached by a value without a case above, which SchemeOf can produce because its cast checks
    // nothing.
    return "";
}

// Stand-in glyphs of the tool buttons.
QString Glyph(int tag) {
    switch (tag) {
    case THBX_TitleBar::kHelp:
        return QStringLiteral("?");
    case THBX_TitleBar::kInfo:
        return QStringLiteral("i");
    case THBX_TitleBar::kFoto:
        return QStringLiteral("\u25A3");
    case THBX_TitleBar::kSize:
        return QStringLiteral("\u2750");
    case THBX_TitleBar::kTray:
        return QStringLiteral("\u25BE");
    case THBX_TitleBar::kMin:
        return QStringLiteral("_");
    case THBX_TitleBar::kMaxi:
        return QStringLiteral("\u25A1");
    // kClose and kMenu end here with an empty string. ToolButton asks for a glyph only when the
    // button has neither picture nor caption.
    default:
        return {};
    }
}

// The bar colour fills the title panel and the tool panel; the second one is handed on through
// second_bar_color for SetSecondBar.
struct StyleColours {
    TColor bar;
    TColor second;
};

// The row is the style number. A further row also needs the 0..2 checks in StyleColor and SetStyl
// widened, or it cannot be reached.
constexpr StyleColours kStyles[] = {
    {MesRGB(28, 58, 169), MesRGB(136, 177, 247)},
    {MesRGB(77, 77, 77), MesRGB(216, 216, 216)},
    {MesRGB(20, 101, 45), MesRGB(181, 230, 29)},
};

} // namespace

// A number outside the table gives colour 0 instead of reading past it. StyleColor(1, true), for
// example, is the light grey 216, 216, 216.
TColor THBX_TitleBar::StyleColor(int nr, bool second) {
    if (nr < 0 || nr > 2)
        return 0;
    return second ? kStyles[nr].second : kStyles[nr].bar;
}

// The panel p becomes the parent and so deletes this object with itself. F is held as a bare
// pointer and has to live as long as the bar does.
THBX_TitleBar::THBX_TitleBar(QWidget* F, QWidget* p, const QString& aTitle, const QString& inikey)
    : QObject(p), panel_baza(p), ini_key(inikey), aForm(F), wtitle(aTitle) {
    // Hidden first, so Frameless finds an invisible window and does not show it again; showing it
    // is left to the caller.
    F->hide();
    Frameless();
    // Without the system frame the window keeps a grip to be sized by.
    size_grip_ = new QSizeGrip(F);
    // The grip is in no layout: it gets its size here and its corner from eventFilter at each
    // resize of the window.
    size_grip_->resize(size_grip_->sizeHint());
    F->installEventFilter(this);
    // One pixel up and down leaves the size as it was but makes a resize event due. Qt holds it
    // back until the hidden window is shown, and eventFilter then seats the grip.
    F->resize(F->width(), F->height() + 1);
    F->resize(F->width(), F->height() - 1);

    // A QLabel used as the panel would show its own text behind the bar's widgets. It is a QFrame
    // as well, so the frame is removed below too.
    if (auto* lab = qobject_cast<QLabel*>(p))
        lab->clear();
    if (auto* fr = qobject_cast<QFrame*>(p))
        fr->setFrameShape(QFrame::NoFrame);
    p->setFixedHeight(kHeight);
    p->installEventFilter(this);
    // The tool panel does not exist yet, so only the bar is coloured here; Make colours the tool
    // panel from styl_.
    SetStyl(0);
    TsForm::ADV_PG_Memo(F);

    // Both are looked up by object name. A window without panel_down skips the whole block, and
    // BeforeClose then stores no height.
    Panel_Down = F->findChild<QWidget*>(QStringLiteral("panel_down"));
    AdvSplitter_PanelDown = F->findChild<QWidget*>(QStringLiteral("AdvSplitter_PanelDown"));
    if (Panel_Down) {
        // The designed height is the default when there is no settings file, no ini_key or no
        // stored value.
        const int design = Panel_Down->height();
        TCustomIniFile* ini = UserIni();
        const int h = ini && !ini_key.isEmpty()
                          ? ini->ReadInteger(ini_key, QStringLiteral("panel_gd"), design)
                          : design;
        if (auto* sp = qobject_cast<QSplitter*>(Panel_Down->parentWidget())) {
            // In a splitter the lower panel's height is its share of the splitter.
            QList<int> sizes = sp->sizes();
            const int at = sp->indexOf(Panel_Down);
            int total = 0;
            for (int s : sizes)
                total += s;
            if (at >= 0 && sizes.size() > 1) {
                sizes[at] = h;
                // The other panes share the rest equally: with a total of 600 in three panes and h
                // = 200, each of the other two gets 200. A stored height above the total leaves
                // them 0 rather than a negative size.
                const int rest = std::max(0, total - h);
                for (int i = 0; i < sizes.size(); ++i)
                    if (i != at)
                        sizes[i] = rest / int(sizes.size() - 1);
                sp->setSizes(sizes);
            }
        }
        Panel_Down->resize(Panel_Down->width(), h);
        if (AdvSplitter_PanelDown)
            AdvSplitter_PanelDown->move(AdvSplitter_PanelDown->x(), h + 10);
    }
}

void THBX_TitleBar::Frameless() {
    const Qt::WindowFlags want =
        (aForm->windowFlags() & ~Qt::WindowTitleHint) | Qt::Window | Qt::FramelessWindowHint;
    // Setting window flags hides a visible window, so it is done only when they differ, and the
    // window is shown again if it was visible before.
    if (aForm->windowFlags() != want) {
        const bool vis = aForm->isVisible();
        aForm->setWindowFlags(want);
        if (vis)
            aForm->show();
    }
}

// Mouse events go to the child under the cursor, so each label or panel the window is to be
// dragged by needs the filter itself.
void THBX_TitleBar::Dragger(QWidget* w) {
    if (w)
        w->installEventFilter(this);
}

QPushButton* THBX_TitleBar::ToolButton(int tag, int icon, int width, int scheme,
                                       const QString& hint, const QString& caption) {
    const THBX_ButtonScheme s = SchemeOf(scheme);
    QPushButton* b = BarButton(f_panel_tool, s, width, icon, tag, caption);
    tools_.push_back(b);
    if (b->icon().isNull() && caption.isEmpty())
        b->setText(Glyph(tag)); // a picture the framework's list does not hold yet
    // The glyph needs the whole width of the narrow buttons.
    b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton{padding:0px 2px;}"));
    // The list's pictures are 24 px: on a narrower button the picture is scaled to fit inside
    // it (padding and frame off), so it does not cover the buttons beside it.
    if (!b->icon().isNull()) {
        // A 20 px button leaves 20 - 6 = 14 px for its picture, a 24 px one 18. The floor of 8
        // applies to buttons narrower than 14.
        const int room = std::max(8, width - kToolIconMargin);
        if (b->iconSize().width() > room)
            b->setIconSize(QSize(room, room));
    }
    b->setProperty("ColorScheme", QString::fromLatin1(SchemeName(s)));
    b->setFixedHeight(kHeight);
    // Runs after the glyph and the padding are set, since both change the width the button asks
    // for.
    FitCaption(b);
    b->setToolTip(hint);
    // A click on the bar leaves the keyboard focus where it was in the form.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, tag] { Click(tag); });
    return b;
}

// Meant for one call: a second one would create another set of widgets and append to tools_ again.
// The option fields are read here, so setting use_tray or no_min_max later changes nothing.
void THBX_TitleBar::Make() {
    const QString app = HBX.CFG ? QString::fromUtf8(HBX.CFG->V.S.AppName) : QString();
    aForm->setWindowTitle(app);

    f_image = new QLabel(panel_baza);
    f_image->setFixedWidth(30);
    f_image->setAlignment(Qt::AlignCenter);
    f_image->setPixmap(QApplication::windowIcon().pixmap(24, 24));
    f_image->setToolTip(HBX.config_info.join(u'\n'));

    f_bevel = new QFrame(panel_baza);
    f_bevel->setFrameShape(QFrame::VLine);
    f_bevel->setFrameShadow(QFrame::Raised);
    f_bevel->setFixedWidth(3);

    f_label_ver = new QLabel(panel_baza);
    WhiteText(f_label_ver, 8);
    f_label = new QLabel(wtitle, panel_baza);
    WhiteText(f_label, 12);
    // Needs f_label_ver, which was created just above; without it the call returns at once.
    SysinfoRefresh();

    auto menuButton = [this](int icon, int width, THBX_ButtonScheme s, const QString& caption) {
        QPushButton* b = BarButton(panel_baza, s, width, icon, kMenu, caption);
        b->setProperty("ColorScheme", QString::fromLatin1(SchemeName(s)));
        b->setFixedHeight(kHeight);
        FitCaption(b);
        b->setToolTip(caption);
        connect(b, &QPushButton::clicked, this, [this] { Click(kMenu); });
        return b;
    };
    if (use_menu) {
        menu_left_ = menuButton(15, 70, THBX_ButtonScheme::NeoSky, QStringLiteral("MENU "));
        f_button_menu = menu_left_;
    }
    if (use_menu_right) {
        // With both menus on, the right-hand one is the one the bar keeps.
        menu_right_ = menuButton(55, menu_right_width == 0 ? 80 : menu_right_width,
                                 THBX_ButtonScheme::NeoSilver, menu_right_caption);
        menu_right_->setStyleSheet(menu_right_->styleSheet() +
                                   QStringLiteral("QPushButton{text-align:left;}"));
        // menuButton fitted the width before the style sheet was extended, so it is checked once
        // more.
        FitCaption(menu_right_);
        f_button_menu = menu_right_;
    }

    // Has to exist before the first ToolButton call, which uses it as parent. Relayout also takes
    // it as the sign that the bar is being built.
    f_panel_tool = new QWidget(panel_baza);
    Fill(f_panel_tool, StyleColor(styl_, false));

    f_image_sql = new QLabel(panel_baza);
    f_image_sql->setPixmap(SqlPicture());
    f_image_sql->hide();
    f_label_sql = new QLabel(QStringLiteral("SQL"), panel_baza);
    WhiteText(f_label_sql, 12);
    f_label_sql->hide();

    const int silver = int(THBX_ButtonScheme::NeoSilver);
    // A button whose option is off is not created and its pointer stays null, so code using
    // f_button_help, f_button_size or f_button_tray has to test it.
    if (HBX.CFG && HBX.CFG->S.help_mode != 0)
        f_button_help = ToolButton(kHelp, 25, 20, silver, slang(10), {});
    f_button_info = ToolButton(kInfo, 26, 20, silver, slang(11), {});
    f_button_foto = ToolButton(kFoto, 16, 20, silver, slang(12), {});
    if (!no_min_max)
        f_button_size = ToolButton(kSize, 72, 20, silver, slang(13), {});
    if (use_tray)
        f_button_tray = ToolButton(kTray, 68, 20, silver, slang(14), {});
    if (f_button_tray)
        f_button_tray->setObjectName(QStringLiteral("f_button_tray"));
    if (!no_min_max) {
        f_button_min = ToolButton(kMin, 78, 24, silver, slang(15), {});
        f_button_maxi = ToolButton(kMaxi, 79, 24, silver, slang(16), {});
    }
    // Created last and therefore rightmost in the tool row. The 80 px are a minimum, as BarButton
    // widens it for a longer translated caption.
    f_button_close = ToolButton(kClose, 0, 80, int(THBX_ButtonScheme::NeoRose), slang(9), slang(9));
    f_button_close->setObjectName(QStringLiteral("f_button_close"));

    // The buttons are left out, so a press on them stays a click and does not start moving the
    // window.
    for (QWidget* w : {static_cast<QWidget*>(f_image), static_cast<QWidget*>(f_label_ver),
                       static_cast<QWidget*>(f_label), f_panel_tool,
                       static_cast<QWidget*>(f_image_sql), static_cast<QWidget*>(f_label_sql)})
        Dragger(w);
    Relayout();
}

// The filter is installed in the constructor, so a resize can arrive before Make has created the
// widgets; the test below catches that.
void THBX_TitleBar::Relayout() {
    if (!f_panel_tool)
        return;
    const int h = panel_baza->height();
    f_image->setGeometry(0, 0, 30, h);
    f_bevel->setGeometry(30, 0, 3, h);
    int xl = 33;
    // xr starts at the right edge and moves left past each block placed. With a bar of 1000 px, no
    // right-hand menu, a tool row of 188 and an SQL label of 60, the tools start at 812, the label
    // at 748 and the drum at 726.
    int xr = panel_baza->width();
    if (menu_left_)
        menu_left_->setGeometry(xl, 0, menu_left_->width(), h);
    if (menu_right_) {
        xr -= menu_right_->width();
        menu_right_->setGeometry(xr, 0, menu_right_->width(), h);
    }
    int tw = 0;
    for (QPushButton* b : tools_) {
        b->setGeometry(tw, 0, b->width(), h);
        tw += b->width();
    }
    xr -= tw;
    f_panel_tool->setGeometry(xr, 0, tw, h);
    f_label_sql->adjustSize();
    // The indicator's room is taken off even while it is hidden, so the title never runs beneath
    // it when it appears.
    xr -= f_label_sql->width() + 4;
    f_label_sql->move(xr, (h - f_label_sql->height()) / 2);
    xr -= 22;
    f_image_sql->setGeometry(xr, (h - 24) / 2, 20, 24);
    // The labels start after a menu button that grew for its caption.
    const int lx = menu_left_ ? std::max(120, xl + menu_left_->width() + 10) : 45;
    // A 70 px menu button gives 33 + 70 + 10 = 113, so the minimum of 120 holds; one of 100 px
    // moves the labels to 143. On a very narrow bar the width stops at 0.
    f_label_ver->setGeometry(lx, 3, std::max(0, xr - lx), LineHeight(f_label_ver, 14));
    f_label->setGeometry(lx, 18, std::max(0, xr - lx), LineHeight(f_label, 20));
}

// Resizes and presses are only observed and still reach their widget; the double-click alone is
// consumed.
bool THBX_TitleBar::eventFilter(QObject* o, QEvent* e) {
    if (o == aForm) {
        if (e->type() == QEvent::Resize && size_grip_) {
            size_grip_->move(aForm->width() - size_grip_->width(),
                             aForm->height() - size_grip_->height());
            // Raised each time, so that widgets created later do not cover the grip.
            size_grip_->raise();
        }
        return false;
    }
    if (o == panel_baza && e->type() == QEvent::Resize)
        Relayout();
    if (e->type() == QEvent::MouseButtonDblClick &&
        (o == panel_baza || o == f_label || o == f_label_ver)) {
        // Consumed, because a double-click the label ignores travels on to the panel, which is
        // filtered too and would toggle the window straight back.
        Click(kMaxi);
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Dragged as by a caption: the window system moves it.
        if (QWindow* w = aForm->windowHandle())
            w->startSystemMove();
        return false;
    }
    return QObject::eventFilter(o, e);
}

// Builds the text anew from HBX and the clock, so it can be called again after the language
// changes. Without HBX.CFG or HBX.LANG their parts stay blank.
void THBX_TitleBar::SysinfoRefresh() {
    if (!f_label_ver)
        return;
    const QString app = HBX.CFG ? QString::fromUtf8(HBX.CFG->V.S.AppName) : QString();
    const QString id = HBX.CFG ? HBX.CFG->V.ProgramId : QString();
    const QString lang = HBX.LANG ? HBX.LANG->LangPrefixLong() : QString();
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(plat::Clock().Now(), y, m, d);
    f_label_ver->setText(app + QStringLiteral("  [ ") + id + QStringLiteral(" ]  ") + lang +
                         QString(12, u' ') + QStringLiteral("Vintu MES team 2015-%1").arg(y));
}

// Before Make only wtitle is set, and Make hands it to the label it creates.
void THBX_TitleBar::Caption(const QString& s) {
    wtitle = s;
    if (f_label)
        f_label->setText(s);
}

// A number outside 0..2 keeps the present style. Panels already coloured by SetSecondBar keep
// their old colour until they are passed to it again.
void THBX_TitleBar::SetStyl(int nr) {
    if (nr < 0 || nr > 2)
        return;
    styl_ = nr;
    Fill(panel_baza, StyleColor(nr, false));
    if (f_panel_tool)
        Fill(f_panel_tool, StyleColor(nr, false));
    second_bar_color = StyleColor(nr, true);
}

void THBX_TitleBar::SetSecondBar(QWidget* p) {
    if (!p)
        return;
    if (auto* lab = qobject_cast<QLabel*>(p))
        lab->clear();
    if (auto* fr = qobject_cast<QFrame*>(p))
        fr->setFrameShape(QFrame::NoFrame);
    Fill(p, second_bar_color);
}

void THBX_TitleBar::SetSetButtion(QPushButton* b) {
    if (!b)
        return;
    HBX_StyleButton(b, THBX_ButtonScheme::NeoSky, 10);
    b->setProperty("ColorScheme", QStringLiteral("csNeoSky"));
    const QList<QIcon> icons = THBX_VCLWidgets::SysImageList();
    // Index 22 exists only from 23 pictures on; with a shorter list the button's icon is left as
    // it is.
    if (icons.size() > 22)
        b->setIcon(icons.at(22));
}

// Takes effect only after Make, which creates the label and first gives it the application icon.
void THBX_TitleBar::SetIco(const QPixmap& bmp) {
    if (f_image)
        f_image->setPixmap(bmp);
}

// With both menus on, this reaches the right-hand button only, because f_button_menu points to
// that one.
void THBX_TitleBar::MenuButtonEnable(bool state) {
    if (f_button_menu)
        f_button_menu->setEnabled(state);
}

void THBX_TitleBar::MenuFormPosition(QWidget* f) {
    if (!f || !f_button_menu)
        return;
    // Screen coordinates, so f has to be a top-level window. It overlaps the button by 2 px: a
    // button ending at y = 241 puts it at 239.
    f->move(f_button_menu->mapToGlobal(QPoint(0, f_button_menu->height())) - QPoint(0, 2));
}

void THBX_TitleBar::MaxiWin() {
    Frameless();
    // Placed first: a window's move or resize drops its maximised state.
    QScreen* s = aForm->screen() ? aForm->screen() : QGuiApplication::primaryScreen();
    if (s)
        aForm->setGeometry(s->availableGeometry());
    aForm->setWindowState(Qt::WindowMaximized);
}

void THBX_TitleBar::ToNormal() {
    aForm->setWindowState(Qt::WindowNoState);
    Frameless();
}

// While the indicator is showing, a further call changes nothing, so "SQL Connect" stays until
// SQLHideMSG has run. isHidden reads the label's own state; isVisible would also be false whenever
// the window is hidden.
void THBX_TitleBar::SqlShow(const QString& text) {
    if (!f_image_sql || !f_image_sql->isHidden())
        return;
    f_label_sql->setText(text);
    f_image_sql->show();
    f_label_sql->show();
    // The label's width follows its text, so everything to its left moves with it.
    Relayout();
    // Repainted at once; pending events are left for the event loop, so no other handler
    // runs in the middle of the caller's database work.
    panel_baza->repaint();
}

void THBX_TitleBar::SqlConnectMSG() {
    SqlShow(QStringLiteral("SQL Connect"));
}

void THBX_TitleBar::SQLGetDataMSG() {
    SqlShow(QStringLiteral("Get SQL Data"));
}

void THBX_TitleBar::SQLHideMSG() {
    if (!f_image_sql || f_image_sql->isHidden())
        return;
    f_image_sql->hide();
    f_label_sql->hide();
    panel_baza->repaint();
}

void THBX_TitleBar::Click(int tag) {
    switch (tag) {
    case kClose:
        // With a question set but no HBX.D to ask it, the window stays open, as if the answer had
        // been no.
        if (!close_ack.isEmpty() && !(HBX.D && HBX.D->YesNo(close_ack)))
            return;
        // Set before closing, so a result left from earlier is not taken for an acceptance.
        if (auto* d = qobject_cast<QDialog*>(aForm))
            d->setResult(QDialog::Rejected);
        aForm->close();
        break;
    case kMaxi:
        if (aForm->isMaximized())
            ToNormal();
        else
            MaxiWin();
        break;
    case kMin:
        aForm->setWindowState(Qt::WindowMinimized);
        break;
    case kTray:
        // Hiding a modal dialog ends its modal run; it then ends as by its other endings, so
        // what it keeps as it ends (its position, its list) is kept.
        if (auto* d = qobject_cast<QDialog*>(aForm); d && d->isModal())
            d->reject();
        else
            aForm->hide();
        break;
    case kSize:
        // The maximised state is left first, so that the restore works on a normal window.
        if (aForm->isMaximized())
            ToNormal();
        TsForm::WindowPositionRestoreHD(aForm);
        break;
    case kFoto:
        // Kept in shot_ even without a clipboard. last_screenshot points at this same image, so
        // the next shot replaces what its caller sees.
        shot_ = aForm->grab().toImage();
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setImage(shot_);
        break;
    case kInfo:
        if (HBX.D)
            HBX.D->SplashShow(true);
        break;
    case kHelp:
        HBX.executeHelp(nr_help);
        break;
    case kMenu:
        // Calling an empty std::function throws, so a menu button without a handler does nothing.
        if (menu_event)
            menu_event();
        break;
    default:
        break;
    }
}

// Activation comes many times in a window's life; despite its name, first is true once the first
// one has been handled.
bool THBX_TitleBar::AfterActive() {
    if (first)
        return false;
    // Set before the work, since activateWindow below can bring another activation and with it a
    // nested call.
    first = true;
    aForm->setUpdatesEnabled(false);
    if (!ini_key.isEmpty())
        TsForm::LoadPosition(aForm, ini_key);
    // Read before Frameless and the resizes, which can drop the state; MaxiWin applies it again
    // once updates are back on.
    const bool maxi = aForm->windowState() & Qt::WindowMaximized;
    Frameless();
    aForm->resize(aForm->width(), aForm->height() + 1);
    aForm->resize(aForm->width(), aForm->height() - 1);
    aForm->setUpdatesEnabled(true);
    if (maxi)
        MaxiWin();
    aForm->raise();
    aForm->activateWindow();
    return true;
}

// Writes the height under the same section and key the constructor reads. Panel_Down is a
// QPointer, so a panel already deleted is skipped.
void THBX_TitleBar::BeforeClose() {
    if (ini_key.isEmpty())
        return;
    TsForm::SavePosition(aForm, ini_key);
    if (Panel_Down)
        if (TCustomIniFile* ini = UserIni())
            ini->WriteInteger(ini_key, QStringLiteral("panel_gd"), Panel_Down->height());
}
