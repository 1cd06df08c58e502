/*
 * Holds the calculator engine and the shared helper object that the dialog windows use. The
 * calculator keeps its state in the display text, a running total and a pending operator, and a
 * key press folds the displayed number into the total before the display is rewritten. The helper
 * is one lazily made object with the message style table, placement arithmetic for the primary
 * screen, phrase lookups, and an event filter that lets the window system move a window. Its most
 * order-sensitive part lends a modeless window to the active modal one and takes it back when that
 * one hides.
 */
#include "uHBX_D_Tools.h"

#include "thbx_htmlitemdelegate.h"

#include "thbx_htmlabel.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uHBX_RES_DM.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Calculator

QString TKalkulator::Format4(double v) {
    // Four fixed decimals are written first and then trimmed: 12.5 gives "12.5000", then "12.5",
    // and 3 gives "3.0000", "3.", "3". The test for a point keeps zeros from being cut off a text
    // without decimals.
    QString s = QString::number(v, 'f', 4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value such as -0.00001 rounds to "-0.0000" and is trimmed to "-0", which
    // would show a sign on zero.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// A total of 0 with "+" pending means that the first number entered is simply loaded by being
// added to zero.
void TKalkulator::reset() {
    entry = QStringLiteral("0");
    Complete = true;
    Total = 0;
    Operacja = u'+';
}

void TKalkulator::Digit(int nr) {
    if (Complete) {
        entry.clear();
        Complete = false;
    }
    entry += QString::number(nr);
}

void TKalkulator::DotKey() {
    if (!entry.contains(u'.'))
        entry += u'.';
}

void TKalkulator::SignKey() {
    if (entry.contains(u'-'))
        entry.remove(u'-');
    else
        entry.prepend(u'-');
}

void TKalkulator::OpKey(int nr) {
    static const QChar ops[4] = {u'+', u'-', u'x', u'/'};
    if (nr < 0 || nr > 3)
        return;
    // Calculate applies the operator that was already pending and only stores the one just
    // pressed, so work goes strictly left to right. For 2 + 3 x 4 = the total runs 2, then 5, then
    // 20, with no precedence for "x".
    Calculate(entry, ops[nr]);
    Display();
}

// The result stays in the display text while Total returns to 0 with "+" pending. An operator
// pressed next therefore loads the shown result as its first operand, and a digit starts a new
// number.
void TKalkulator::OKKey() {
    Calculate(entry, u'+');
    Display();
    Complete = true;
    Total = 0;
}

void TKalkulator::IncKey() {
    Total += 1;
    Display();
}

void TKalkulator::DecKey() {
    Total -= 1;
    Display();
}

void TKalkulator::Calculate(const QString& txt, QChar NextOp) {
    bool ok = false;
    const double v = txt.trimmed().toDouble(&ok);
    // Infinity and NaN are turned down along with unreadable text, before the total, the pending
    // operator or Complete is touched.
    if (!ok || !std::isfinite(v))
        return;
    // Complete with a non-zero total means no new number was typed since the last operator, so a
    // second operator key only replaces the pending one: 5 + x leaves 5 waiting for "x". With a
    // total of 0 the displayed value is still taken, which lets a calculation go on after "=".
    // Division by zero leaves the total as it was, but the operator still moves on.
    if (!Complete || Total == 0) {
        if (Operacja == u'+')
            Total += v;
        else if (Operacja == u'-')
            Total -= v;
        else if (Operacja == u'x')
            Total *= v;
        else if (Operacja == u'/' && v != 0)
            Total /= v;
    }
    Operacja = NextOp;
    Complete = true;
}

void TKalkulator::Display() {
    entry = Format4(Total);
}

// The text has to be read back because OKKey clears Total and leaves the result only in the
// display. The value returned then carries the four decimals that are shown. Text that does not
// parse, such as a lone "-", keeps the old Total.
double TKalkulator::EndCalc() {
    if (!entry.isEmpty() && entry != QLatin1String(".")) {
        bool ok = false;
        const double v = entry.toDouble(&ok);
        if (ok)
            Total = v;
    }
    return Total;
}

// ---------------------------------------------------------------------------------------------
// Dialog tools

tdialog_tool& DialogTool() {
    // The object is held by a pointer and not deleted, so no destructor runs for it during static
    // cleanup at exit.
    static tdialog_tool* t = new tdialog_tool();
    return *t;
}

// The picture store is created before the style table is filled. Entries 0 and 8 to 10 of DL keep
// their zero defaults, since only styles 1 to 7 are set.
tdialog_tool::tdialog_tool() {
    CreateHBX_RES_DM();
    auto set = [&](int i, TColor bg, TColor f, uint8_t img) {
        DL[size_t(i)] = TDALook{bg, 0xFFFFFF, f, img};
    };
    const auto rgb = TmyGraphColors::RGB;
    set(1, rgb(0xFF, 0xFF, 0xB3), 0x000000, 1);
    set(2, rgb(0xF3, 0xF3, 0xF3), 0x000000, 2);
    set(3, rgb(0xFF, 0xCE, 0xCE), 0x000000, 3);
    set(4, rgb(0xFF, 0x24, 0x24), 0xFFFFFF, 4);
    set(5, rgb(0xAE, 0xD7, 0xFF), 0x000000, 5);
    set(6, rgb(0xFF, 0x24, 0x24), 0xFFFFFF, 6);
    set(7, rgb(0xFF, 0xFF, 0xFF), 0x000000, 0);
}

QString tdialog_tool::glang(int nr) const {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

QPixmap tdialog_tool::GetGraphic(int nr) const {
    if (nr < 1 || nr > 7 || !HBX_RES_DM)
        return {};
    return HBX_RES_DM->ImageD[size_t(nr)];
}

TColor tdialog_tool::StripColor(int nr) const {
    // The range follows the eleven entries of DL, not the seven styles in use, so an unset entry
    // gives the darkened form of colour 0.
    if (nr < 0 || nr > 10)
        return 0;
    return myGraph.Darker(DL[size_t(nr)].bgcolor, 20);
}

QString tdialog_tool::ReplaceImgMarkers(const QString& txt) {
    // Exactly one digit belongs to the marker: "imgx12" becomes the tag for picture 1 followed by
    // a plain "2".
    static const QRegularExpression re(QStringLiteral("imgx([0-9])"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString s = txt;
    s.replace(re, QStringLiteral("<img \"idx:\\1\">"));
    return s;
}

// Pictures, font size and text are all in place before AutoSize, because the label is measured
// from them. HLabelW and HlabelH hold the size of the last label handled here and are overwritten
// by the next call.
void tdialog_tool::SetHlabel(THBX_HTMLabel* hl, const QString& txt, int fsize) {
    if (!hl)
        return;
    if (HBX_RES_DM)
        hl->SetImages(HBX_RES_DM->ImageList_info_box);
    hl->SetFontSize(fsize);
    hl->SetHTML(ReplaceImgMarkers(txt));
    hl->AutoSize();
    HLabelW = hl->width();
    HlabelH = hl->height();
}

void tdialog_tool::SetYesNoButton(QAbstractButton* bYes, QAbstractButton* bNo,
                                  bool asAnuluj) const {
    if (bYes)
        bYes->setText(glang(asAnuluj ? 3 : 1));
    if (bNo)
        bNo->setText(glang(asAnuluj ? 4 : 2));
}

// Number 0 centres the window and 1 puts it at the pointer; other numbers leave it where it is.
void tdialog_tool::FormPosition(int nr, QWidget* f) const {
    if (!f)
        return;
    if (nr == 0)
        mySystemUI.FormCenter(f, 0);
    else if (nr == 1)
        FormAtCursor(f);
}

// A window that would cross the right or bottom limit is flipped to the other side of the pointer.
// With the pointer at 1900,1000, a 300 x 200 window, a 1920 x 1080 screen and a bar of 40, 2200
// exceeds 1920 and 1200 exceeds 1040, so it goes to 1600,800. The top is then held at 0 for a
// window taller than the room above the pointer.
QPoint tdialog_tool::AtCursor(const QPoint& p, const QSize& s, const QSize& screen, int taskBar) {
    int left = p.x(), top = p.y();
    if (left + s.width() > screen.width())
        left = p.x() - s.width();
    if (top + s.height() > screen.height() - taskBar)
        top = p.y() - s.height();
    if (top < 0)
        top = 0;
    return {left, top};
}

void tdialog_tool::FormAtCursor(QWidget* f) const {
    if (!f)
        return;
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize screen = s ? s->geometry().size() : QSize(1920, 1080);
    f->move(AtCursor(QCursor::pos(), f->frameGeometry().size(), screen, GetTaskBarHeight()));
}

// A bar at the top shows as the offset of the work area, a bar at the bottom as the space left
// under it: a desktop of 1080 with a work area of 0 to 1040 gives 40. A bar at the side takes no
// height and gives 0.
int tdialog_tool::TaskBarHeight(const QRect& desktop, const QRect& workArea) {
    if (workArea.top() > 0)
        return workArea.top();
    return std::max(0, desktop.height() - (workArea.y() + workArea.height()));
}

int tdialog_tool::GetTaskBarHeight() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? TaskBarHeight(s->geometry(), s->availableGeometry()) : 0;
}

void tdialog_tool::VFullScreen(QWidget* f) const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!f || !s)
        return;
    // Position and width across the screen are kept. On a 1080 screen with a bar of 40 the height
    // is 1000.
    f->setGeometry(f->x(), 5, f->width(), s->geometry().height() - GetTaskBarHeight() - 40);
}

namespace {

// A new parent that keeps the widget a window of its own, where it was and as shown as it was.
void Rehome(QWidget* w, QWidget* parent) {
    // Both values are read first because setParent hides the widget and can move it. Passing the
    // window flags on is what keeps it a top-level window; without them it would become an
    // embedded child of the new parent.
    const QRect g = w->geometry();
    const bool shown = w->isVisible();
    w->setParent(parent, w->windowFlags());
    w->setGeometry(g);
    if (shown)
        w->show();
}

// Takes a lent window back when the modal window it was lent to hides, before that modal
// window can be deleted with its children.
class TModalLoan final : public QObject {
public:
    // The loan is a child of the modal window, so it cannot outlive it. The lent window is held by
    // a QPointer because it may be deleted first.
    TModalLoan(QWidget* lent, QWidget* modal) : QObject(modal), lent_(lent) {
        modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parent() && e->type() == QEvent::Hide) {
            QWidget* modal = static_cast<QWidget*>(o);
            modal->removeEventFilter(this);
            // The parent is compared because the window may have been lent on to another modal
            // window since; only the one that holds it now gives it back.
            if (lent_ && lent_->parentWidget() == modal) {
                Rehome(lent_, nullptr);
                // A modal window below this one blocks the desktop's windows: lend it there.
                QPointer<QWidget> w = lent_;
                // The zero timer lets the hide finish before the next active modal window is
                // looked up. The visibility test matters because ShowOverModal shows its window
                // and would reopen one closed in the meantime. The captured QPointer covers
                // deletion before the timer fires.
                QTimer::singleShot(0, [w] {
                    if (w && w->isVisible() && QApplication::activeModalWidget())
                        tdialog_tool::ShowOverModal(w);
                });
            }
            // Deletion is deferred because this object is still running its own event handler.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> lent_;
};

} // namespace

void tdialog_tool::ShowOverModal(QWidget* w) {
    if (!w)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // Qt does not block windows parented to the modal one, which is why changing the parent is
    // enough. Nothing is lent when the window is the modal one itself, is already below it, or is
    // its ancestor, where the change would make a cycle of parents.
    if (modal && modal != w && !modal->isAncestorOf(w) && !w->isAncestorOf(modal)) {
        Rehome(w, modal);
        new TModalLoan(w, modal);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void tdialog_tool::SetMaxHeight(QWidget* f) const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!f || !s)
        return;
    f->setGeometry(f->x(), 1, f->width(), s->geometry().height() - GetTaskBarHeight() - 10);
}

void tdialog_tool::SetMouseDrag(QWidget* f) {
    fx = f;
    if (f)
        f->installEventFilter(this);
}

bool tdialog_tool::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        // The native handle exists only once the window has been created, so an earlier press
        // falls through to normal handling. A press that starts a move is consumed; one that a
        // child widget handles itself does not get this far.
        if (me->button() == Qt::LeftButton && w && w->window()->windowHandle()) {
            w->window()->windowHandle()->startSystemMove();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

void tdialog_tool::mouse_goto(QWidget* k, int x, int y) const {
    if (k)
        QCursor::setPos(k->x() + x, k->y() + y);
}

void tdialog_tool::fakeEdit(QWidget* f) const {
    if (!f)
        return;
    auto* e = new QLineEdit(f);
    e->setObjectName(QStringLiteral("fakeedit"));
    e->setGeometry(0, 0, 0, 0);
    e->show();
    e->setFocus();
}

void tdialog_tool::SetMounthList(QListWidget* L) const {
    if (!L)
        return;
    L->clear();
    // The delegate is made once and owned by the list, so filling the list again does not add
    // another.
    if (!qobject_cast<THBX_HTMLItemDelegate*>(L->itemDelegate()))
        L->setItemDelegate(new THBX_HTMLItemDelegate(L));
    // Month names are phrases 30 to 41; March gives "03" and phrase 32.
    for (int m = 1; m <= 12; ++m)
        L->addItem(QStringLiteral("<b>%1</b><IND x=\"25\">%2")
                       .arg(m, 2, 10, QChar(u'0'))
                       .arg(glang(29 + m)));
}

void tdialog_tool::SpiTime(QSpinBox* h, QSpinBox* m, QSpinBox* s, double time) const {
    double frac = time - std::floor(time);
    // The fraction of a day is rounded to whole seconds: 0.75 gives 64800, shown as 18:00:00. A
    // value just under midnight such as 0.999999 rounds up to 86400 and is held at 23:59:59, since
    // hour 24 is not a time of day.
    int sec = int(std::lround(frac * 86400.0));
    if (sec >= 86400)
        sec = 86399;
    if (h)
        h->setValue(sec / 3600);
    if (m)
        m->setValue(sec / 60 % 60);
    if (s)
        s->setValue(sec % 60);
    for (QSpinBox* b : {h, m, s})
        if (b)
            b->setFrame(false);
}

int tdialog_tool::ShowLayerModal(QDialog* AForm, TColor aColor, QWidget* AParent) const {
    if (!AForm)
        return 0;
    QWidget* parent = AParent ? AParent : QApplication::activeWindow();
    auto* layer = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    // Closing the layer also deletes it, so the close after exec is its whole cleanup.
    layer->setAttribute(Qt::WA_DeleteOnClose);
    layer->setAutoFillBackground(true);
    QPalette pal = layer->palette();
    pal.setColor(QPalette::Window, TColorToQColor(aColor));
    layer->setPalette(pal);
    layer->setWindowOpacity(128.0 / 255.0);
    if (parent)
        layer->setGeometry(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
    else if (QScreen* s = QGuiApplication::primaryScreen())
        layer->setGeometry(s->geometry());
    layer->show();
    const int r = AForm->exec();
    layer->close();
    if (parent) {
        parent->raise();
        parent->activateWindow();
    }
    return r;
}

void tdialog_tool::PopupPos(QWidget* f, QWidget* c, bool mvcursor) const {
    if (!f || !c)
        return;
    // The point is in screen coordinates, so f has to be a top-level window; move on a child would
    // read it relative to the parent.
    const QPoint bl = c->mapToGlobal(QPoint(0, c->height()));
    f->move(bl);
    if (mvcursor)
        QCursor::setPos(c->mapToGlobal(QPoint(c->width() + 20, c->height() + 20)));
}

bool tdialog_tool::MouseInForm(QWidget* f) const {
    if (!f)
        return false;
    const QPoint p = f->mapFromGlobal(QCursor::pos());
    return p.x() >= 0 && p.y() >= 0 && p.x() < f->width() && p.y() < f->height();
}

void tdialog_tool::AdvMemoSetOnlyStyle(QPlainTextEdit* aMemo, bool use_link) const {
    if (HBX_RES_DM && aMemo)
        HBX_RES_DM->AdvMemoSetOnlyStyle(aMemo, use_link);
}
