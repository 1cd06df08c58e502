/*
 * Turns style records and scheme numbers into Qt palettes, fonts and style sheets, and builds
 * styled buttons, panels and status-bar labels. The colour schemes come from THBX_VCL; the helpers
 * here translate them into style sheet text, which replaces the sheet the widget had. Pictures
 * come from HBX_RES_DM, which most icon functions have CreateHBX_RES_DM provide first, while
 * CreateButton takes an icon only if that object already exists. The class keeps no state, and the
 * styling calls ignore a null widget.
 */
#include "thbx_vcl_ui.h"

#include "uHBXL_ui.h"
#include "uHBX_RES_DM.h"

#include "platform/clock.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

namespace {

QString Css(TColor c) {
    return TColorToQColor(c).name();
}

QString Grad(TColor a, TColor b) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(Css(a), Css(b));
}

QString TabSheet(const TTabScheme& t) {
    const QString border = t.blackBorders ? QStringLiteral("#000000") : QStringLiteral("#808080");
    // Each arg call fills the lowest markers still left, so the order of the calls matters. The
    // first fills %1 to %4, with the border colour going into both the pane and the tab rule;
    // height, margins and overlap follow as %5 to %8, then the selected and hover looks. The
    // overlap is negated: 3 becomes a right margin of -3px, which pulls the next tab over this
    // one.
    return QStringLiteral("QTabWidget::pane { border: 1px solid %1; background: %2; }"
                          "QTabBar::tab { background: %3; color: %4; border: 1px solid %1; "
                          "min-height: %5px; padding-left: %6px; padding-right: %7px; "
                          "margin-right: %8px; }"
                          "QTabBar::tab:selected { background: %9; color: %10; "
                          "font-size: %11pt; }"
                          "QTabBar::tab:hover { background: %12; }")
        .arg(border, Css(t.tabBackground),
             t.defaultGradient ? Grad(t.defaultFrom, t.defaultTo) : Css(t.defaultFrom),
             Css(t.defaultText))
        .arg(t.tabHeight)
        .arg(t.marginLeft)
        .arg(t.marginRight)
        .arg(-t.overlap)
        .arg(Grad(t.activeFrom, t.activeTo), Css(t.activeFont))
        .arg(t.activeFontSize)
        .arg(Grad(t.hoverFrom, t.hoverTo));
}

} // namespace

void THBX_VCLWidgets::CSS(QWidget* panel, const TCSS& c) {
    if (!panel)
        return;
    // Qt fills a child widget with its palette's Window colour only when this flag is set.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, TColorToQColor(c.bgcolor));
    pal.setColor(QPalette::WindowText, TColorToQColor(c.fcolor));
    panel->setPalette(pal);
    QFont f = panel->font();
    // A size of zero or less keeps the font size the widget already has.
    if (c.fsize > 0)
        f.setPointSize(c.fsize);
    f.setBold(c.bold);
    panel->setFont(f);
    // Widgets that are not frames ignore the border, and values other than 1 and 2 leave the frame
    // as it is.
    if (auto* fr = qobject_cast<QFrame*>(panel)) {
        if (c.border == 1)
            fr->setFrameShape(QFrame::NoFrame);
        else if (c.border == 2)
            fr->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
}

void THBX_VCLWidgets::CSS(QLabel* label, const TCSS& c) {
    if (!label)
        return;
    TCSS b = c;
    b.bold = true;
    // Border 0 matches neither frame case of the widget overload, so the label's frame stays as it
    // was whatever c.border says.
    b.border = 0;
    // The cast picks the QWidget overload; without it the call would resolve to this one and
    // recurse without end.
    CSS(static_cast<QWidget*>(label), b);
}

void THBX_VCLWidgets::ADVTabStyl(QTabWidget* pc, int styl, bool small_margin) {
    if (!pc)
        return;
    // The control's present window colour goes into the scheme, so its palette must be set before
    // this call, and a later palette change needs another one.
    const TColor bgc = QColorToTColor(pc->palette().color(QPalette::Window));
    pc->setStyleSheet(TabSheet(THBX_VCL::ADVTabScheme(styl, small_margin, bgc)));
}

void THBX_VCLWidgets::ADVTabOld(QTabWidget* pc, int styl, bool colorbg) {
    if (pc)
        pc->setStyleSheet(TabSheet(THBX_VCL::ADVTabOldScheme(styl, colorbg)));
}

void THBX_VCLWidgets::ADVPageControlIndex(QTabWidget* pc, int n) {
    if (!pc)
        return;
    // An n outside 0 to count - 1 reaches PageIndexFor unchanged but marked as not visible.
    const bool visible = n >= 0 && n < pc->count() && pc->tabBar()->isTabVisible(n);
    pc->setCurrentIndex(THBX_VCL::PageIndexFor(n, pc->count(), visible));
}

void THBX_VCLWidgets::GButtonStyle(QPushButton* b, int styl) {
    if (!b)
        return;
    const TGlowStyle g = THBX_VCL::GButtonColors(styl);
    if (!g.valid) {
        // A style number without colours still gets left-aligned text, and the new sheet drops the
        // colours of an earlier style.
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
        return;
    }
    // The state rules weigh the same, so the last match wins: a checked button keeps its checked
    // gradient while hovered or pressed.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3; "
                       "text-align: left; padding: 2px 6px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:pressed { background: %5; }"
                       "QPushButton:checked { background: %6; }")
            .arg(Grad(g.normal.color, g.normal.colorTo), Css(g.border),
                 g.whiteFont ? QStringLiteral("#ffffff") : QStringLiteral("#000000"),
                 Grad(g.hot.color, g.hot.colorTo), Grad(g.down.color, g.down.colorTo),
                 Grad(g.checked.color, g.checked.colorTo)));
}

QPushButton* THBX_VCLWidgets::CreateButton(QWidget* parent, int width, int styl, int idx, int tag,
                                           int lmargin, Qt::Alignment align,
                                           const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setFixedWidth(width);
    b->setProperty("Tag", tag);
    GButtonStyle(b, styl);
    if (idx >= 0 && HBX_RES_DM && idx < HBX_RES_DM->ImageList_sico.size())
        b->setIcon(HBX_RES_DM->ImageList_sico.at(idx));
    // A layout aligns only widgets it already holds, so the button is added first. Without a
    // parent layout the caller places the button and align goes unused.
    if (parent && parent->layout()) {
        parent->layout()->addWidget(b);
        parent->layout()->setAlignment(b, align);
    }
    SetMargin(b, 0, 0, 0, lmargin);
    return b;
}

// The panel is a QLabel, which gives it the centred caption, handed back as a plain QWidget.
// Unlike the buttons made here it is not added to the parent's layout.
QWidget* THBX_VCLWidgets::CreatePanel(QWidget* parent, TColor color, const QString& caption) {
    auto* p = new QLabel(caption, parent);
    p->setAlignment(Qt::AlignCenter);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, TColorToQColor(color));
    p->setPalette(pal);
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

QPushButton* THBX_VCLWidgets::CreateXIButton(QWidget* parent, THBX_ButtonScheme scheme, int width,
                                             int idx, int tag, int lmargin,
                                             const QString& caption) {
    QPushButton* b = HBX_MakeButton(parent, caption, scheme, kXIButtonFontPt);
    b->setFixedWidth(width);
    b->setProperty("Tag", tag);
    if (idx != -1)
        XiButtonImgList(b, idx);
    // A caption beside its picture in the button's fixed width gives up side padding, then
    // size, rather than be clipped.
    if (!caption.isEmpty())
        HBX_FitButtonCaption(b, scheme, kXIButtonFontPt);
    if (parent && parent->layout())
        parent->layout()->addWidget(b);
    SetMargin(b, 0, 0, 0, lmargin);
    return b;
}

void THBX_VCLWidgets::XibuttonUpDnIcon(QPushButton* b, bool asUp) {
    if (b && CreateHBX_RES_DM())
        b->setIcon(QIcon(asUp ? HBX_RES_DM->Image_up : HBX_RES_DM->Image_dn));
}

QPixmap THBX_VCLWidgets::XiButtonGlyph(int idx) {
    const QList<QIcon> icons = SysImageList();
    if (idx < 0 || idx >= icons.size() || icons.at(idx).isNull())
        return {};
    constexpr int kSize = 24; // the large list's icons
    QPixmap glyph(kSize, kSize);
    // A new pixmap has undefined content, and the icon does not cover all of it.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    // Drawn from y 1, a full 24-pixel icon would reach row 24 of a picture that ends at row 23:
    // row 0 stays transparent and the icon's last row is cut off.
    p.drawPixmap(0, 1, icons.at(idx).pixmap(kSize, kSize));
    return glyph;
}

void THBX_VCLWidgets::XiButtonImgList(QPushButton* b, int idx) {
    if (!b)
        return;
    const QPixmap g = XiButtonGlyph(idx);
    // An index without a picture clears the icon the button had, where GButtonImgList would keep
    // it.
    b->setIcon(g.isNull() ? QIcon() : QIcon(g));
    if (!g.isNull())
        b->setIconSize(g.size());
}

void THBX_VCLWidgets::ADVPageCAddImages(QTabWidget* pc) {
    if (!pc)
        return;
    const QList<QIcon> icons = SysImageList();
    for (int i = 0; i < pc->count(); ++i) {
        bool ok = false;
        const int idx = pc->tabBar()->tabData(i).toInt(&ok);
        // A tab without data converts to 0 with ok false; without the test of ok it would get the
        // first icon.
        if (ok && idx >= 0 && idx < icons.size() && !icons.at(idx).isNull())
            pc->setTabIcon(i, icons.at(idx));
    }
}

void THBX_VCLWidgets::AddBImgToPopUp(QMenu* m) {
    if (!m)
        return;
    const QList<QIcon> icons = SysImageList();
    // These are the menu's own actions; those inside a submenu are not reached, so a submenu needs
    // its own call.
    for (QAction* a : m->actions()) {
        bool ok = false;
        const int idx = a->property("ImageIndex").toInt(&ok);
        if (ok && idx >= 0 && idx < icons.size() && !icons.at(idx).isNull())
            a->setIcon(icons.at(idx));
    }
}

void THBX_VCLWidgets::GButtonImgList(QPushButton* b, int idx) {
    if (!b || !CreateHBX_RES_DM())
        return;
    const QList<QIcon>& l = HBX_RES_DM->ImageList_sico;
    if (idx >= 0 && idx < l.size())
        b->setIcon(l.at(idx));
}

QList<QIcon> THBX_VCLWidgets::SysImageList() {
    // An empty list stands for missing resources, so the range checks of the callers fail and no
    // icon is read.
    return CreateHBX_RES_DM() ? HBX_RES_DM->ImageList_icob : QList<QIcon>();
}

void THBX_VCLWidgets::ADVMemoSet(QPlainTextEdit* memo) {
    if (memo && CreateHBX_RES_DM())
        HBX_RES_DM->AdvMemoSet(memo, true);
}

void THBX_VCLWidgets::ADVMemoSetOnlyStyle(QPlainTextEdit* memo) {
    if (memo && CreateHBX_RES_DM())
        HBX_RES_DM->AdvMemoSetOnlyStyle(memo, true);
}

void THBX_VCLWidgets::AdvComboBoxStyle(QComboBox* cb) {
    if (!cb)
        return;
    cb->setEditable(false);
    cb->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid black; padding: 1px 4px; }"
                                     "QComboBox::drop-down { width: 20px; }"));
}

void THBX_VCLWidgets::StatusBarStyl(QStatusBar* sb, bool black) {
    if (!sb)
        return;
    // The dark sheet also colours child labels, which covers the panels StatusBarAddPanel makes.
    sb->setStyleSheet(black
                          ? QStringLiteral("QStatusBar { background: #2B2B2B; color: #F0F0F0; }"
                                           "QStatusBar QLabel { color: #F0F0F0; }")
                          : QStringLiteral("QStatusBar { background: qlineargradient(x1:0, "
                                           "y1:0, x2:0, y2:1, stop:0 #F4F6F9, stop:1 #D9DEE6); }"));
}

QLabel* THBX_VCLWidgets::StatusBarAddPanel(QStatusBar* sb, int width, bool dark, int kind) {
    if (!sb)
        return nullptr;
    auto* l = new QLabel(sb);
    l->setFixedWidth(width);
    l->setProperty("panelKind", kind);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(dark ? QFrame::Sunken : QFrame::Plain);
    const TDateTime now = plat::Clock().Now();
    if (kind == 1)
        l->setText(myTime.DateStr(now));
    else if (kind == 2)
        l->setText(myTime.TimeStr(now));
    else if (kind == 3)
        l->setText(QStringLiteral("NUM"));
    else if (kind == 4)
        l->setText(QStringLiteral("CAPS"));
    else
        l->setTextFormat(Qt::RichText);
    // Permanent widgets sit at the right end of the bar and are not covered by its temporary
    // messages.
    sb->addPermanentWidget(l);
    return l;
}

// The parameters run top, left, bottom, right, while Qt takes left, top, right, bottom.
void THBX_VCLWidgets::SetMargin(QWidget* c, int mt, int ml, int mb, int mr) {
    if (c)
        c->setContentsMargins(ml, mt, mr, mb);
}
