/*
 * Keeps a floor plan as labels on the scroll box's widget, where a label's tag property and
 * position are all that gets saved. CreateFromKey parses the key text and sends each item through
 * InsertObiect to NewObject, which checks the tag, paints the label and grows the area; GetKey
 * walks the labels back into text. Mouse events enter through TPlanObject, which forwards them to
 * the Object... methods according to DesignTime. SBox must have its widget before anything is
 * inserted, since NewObject gives null without it.
 */
#include "uMES_Plan.h"

#include "tmescanvas.h"
#include "uMV_Panels.h"

#include "thbx_imagereader.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>

namespace {

// The dynamic property that carries an object's tag. A widget without it reads as 0, which
// Objects() skips.
const char* const kTagProperty = "planTag";

// An object of the plan: hands its mouse to the plan.
class TPlanObject : public QLabel {
public:
    TPlanObject(TMES_Plan* plan, QWidget* parent, bool dblClick)
        : QLabel(parent), plan_(plan), dbl_(dblClick) {}

protected:
    // Positions go to the plan in the parent's coordinates, because the label itself moves during
    // a drag and its own coordinates would move with it.
    void mousePressEvent(QMouseEvent* e) override {
        if (plan_->DesignTime && e->button() == Qt::LeftButton)
            plan_->ObjectMouseDown(this, mapToParent(e->position().toPoint()));
        else if (plan_->DesignTime && e->button() == Qt::RightButton && plan_->popup) {
            // The target is stored before the menu opens: popup() returns at once, and the chosen
            // action runs later.
            plan_->DownIdx = TMES_Plan::TagOf(this);
            plan_->mImage = this;
            plan_->popup->popup(e->globalPosition().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (plan_->DesignTime)
            plan_->ObjectMouseMove(this, mapToParent(e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (plan_->DesignTime && e->button() == Qt::LeftButton)
            plan_->ObjectMouseUp(this);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (dbl_)
            plan_->ObjectDblClick(this);
    }

private:
    TMES_Plan* plan_;
    bool dbl_;
};

} // namespace

TMES_Plan::TMES_Plan(QObject* parent) : QObject(parent) {}

int32_t TMES_Plan::KeyNumber(const QString& s, const QString& m1, const QString& m2) {
    return MesPlanKeyNumber(s, m1, m2);
}

std::vector<TPlanItem> TMES_Plan::ParseKey(const QString& key) {
    return MesPlanParseKey(key);
}

QString TMES_Plan::WriteKey(const std::vector<TPlanItem>& items) {
    return MesPlanWriteKey(items);
}

QSize TMES_Plan::ObjectSize(int type) {
    static const QSize k[] = {{80, 80},  {145, 100}, {300, 200}, {40, 60}, {50, 90},
                              {60, 130}, {60, 32},   {90, 32},   {130, 32}};
    return type >= 1 && type <= 9 ? k[type - 1] : QSize();
}

// Tag 3012 is type 3, machine 12, and passes; 2600 fails because machine 600 is above 512.
bool TMES_Plan::PlacedTag(int32_t tag) {
    if (tag <= 0 || tag == kFixedTag)
        return false;
    const int m = tag % 1000;
    return m >= 1 && m <= kMaxMachine && !ObjectSize(tag / 1000).isEmpty();
}

TColor TMES_Plan::PlanColour(const QString& text) {
    return MesPlanColour(text);
}

int32_t TMES_Plan::TagOf(const QWidget* w) {
    return w ? w->property(kTagProperty).toInt() : 0;
}

// Types 1 to 3 become tile zoom 0 to 2, and types 4 to 9 become micro tile kinds 0 to 5. The zoom
// is written into the caller's blink record, so a shared record keeps the last value.
QImage TMES_Plan::ObjectPicture(int32_t tag, TBlinkFlag& blink, bool design) {
    const int t = tag / 1000;
    const int m = tag % 1000;
    const QSize size = ObjectSize(t);
    if (size.isEmpty())
        return QImage();
    QImage img = TMesCanvas::NewImage(size.width(), size.height());
    {
        // This painter has its own scope because a QImage takes one active painter at a time, and
        // the panel code gets the image next.
        QPainter p(&img);
        TMesCanvas c(p);
        c.N_FillRect(0, 0, size.width(), size.height(), clWhite, clBlack, 1);
    }
    if (m >= 1 && m <= kMaxMachine) {
        if (t <= 3) {
            blink.zoom = t - 1;
            MesVPanels.DrawPanelBmp(img, m, blink);
        } else {
            MesVPanels.DrawMicroPanel(img, m, blink, t - 4);
        }
    }
    if (design) {
        QPainter p(&img);
        TMesCanvas c(p);
        c.N_FillRect(2, 2, 50, 18, clYellow, clBlack, 1);
        c.N_TextOut(5, 3, 8, QStringLiteral("sv:") + QString::number(m), clBlack);
    }
    return img;
}

QWidget* TMES_Plan::Area() const {
    return SBox ? SBox->widget() : nullptr;
}

// The result is a separate list, so a caller may delete the labels while walking it, as DeleteAll
// does.
std::vector<QLabel*> TMES_Plan::Objects() const {
    std::vector<QLabel*> out;
    if (QWidget* a = Area())
        for (QObject* o : a->children())
            if (auto* l = qobject_cast<QLabel*>(o); l && TagOf(l) != kFixedTag && TagOf(l) != 0)
                out.push_back(l);
    return out;
}

void TMES_Plan::DrawObject(QLabel* image) {
    if (!image)
        return;
    TBlinkFlag local;
    TBlinkFlag& b = blink ? *blink : local;
    const int32_t tag = TagOf(image);
    const QSize size = ObjectSize(tag / 1000);
    const QImage pic = ObjectPicture(tag, b, DesignTime);
    image->resize(size.isEmpty() ? QSize(1, 1) : size);
    image->setToolTip(QString());
    image->setPixmap(pic.isNull() ? QPixmap() : QPixmap::fromImage(pic));
}

// The area widget owns the new label as its parent. show() has to come before FitArea, which
// leaves hidden widgets out of its measure.
QLabel* TMES_Plan::NewObject(int x, int y, int32_t tag, bool dblClick) {
    QWidget* a = Area();
    if (!a || !PlacedTag(tag))
        return nullptr;
    auto* img = new TPlanObject(this, a, dblClick);
    img->setProperty(kTagProperty, tag);
    img->move(x, y);
    if (!DesignTime)
        img->setCursor(Qt::PointingHandCursor);
    DrawObject(img);
    img->show();
    FitArea();
    return img;
}

QLabel* TMES_Plan::InsertObiect(int x, int y, int32_t id) {
    return NewObject(x, y, id, true);
}

// Type 2 armed and machine 15 give tag 2015. The armed type is cleared even when the tag is
// refused, so each SetAction serves one insertion attempt, while DataChange is set just for an
// object that was made.
QLabel* TMES_Plan::InsertObjectEM(int x, int y, int m) {
    if (nrAction == 0)
        return nullptr;
    QLabel* img = NewObject(x, y, m + nrAction * 1000, false);
    nrAction = 0;
    if (SBox)
        SBox->unsetCursor();
    if (bgImage)
        bgImage->unsetCursor();
    if (img)
        DataChange = true;
    return img;
}

void TMES_Plan::SetAction(int t) {
    nrAction = t;
    if (SBox)
        SBox->setCursor(Qt::DragMoveCursor);
    if (bgImage)
        bgImage->setCursor(Qt::DragMoveCursor);
}

void TMES_Plan::ChangeSV(QLabel* image, int m) {
    if (!image || m < 1 || m > kMaxMachine)
        return;
    // The integer division keeps the type and replaces the machine: 4017 changed to machine 33
    // becomes 4033.
    image->setProperty(kTagProperty, m + (TagOf(image) / 1000) * 1000);
    DrawObject(image);
    DataChange = true;
}

void TMES_Plan::CreateFromKey(const QString& key) {
    for (const TPlanItem& i : ParseKey(key))
        InsertObiect(i.x, i.y, i.tag);
}

QString TMES_Plan::GetKey() const {
    std::vector<TPlanItem> items;
    for (const QLabel* l : Objects())
        items.push_back({TagOf(l), l->x(), l->y()});
    return WriteKey(items);
}

void TMES_Plan::DeleteAll() {
    for (QLabel* l : Objects()) {
        // Cleared first so that mImage does not point to a deleted label.
        if (mImage == l)
            mImage = nullptr;
        delete l;
    }
    FitArea();
}

void TMES_Plan::RedrawObjects() {
    for (QLabel* l : Objects())
        DrawObject(l);
}

void TMES_Plan::SetBackground(const QByteArray& jpeg) {
    if (!bgImage)
        return;
    QImage img;
    if (!jpeg.isEmpty())
        img = THBX_ImageReader::FromData(
            jpeg, QStringLiteral("cfg_graph.ggp ") + QString::number(nrGrupy), "jpeg");
    // An empty or unreadable picture shrinks the background to one pixel, so the area then follows
    // the objects alone.
    if (img.isNull()) {
        bgImage->clear();
        bgImage->resize(1, 1);
    } else {
        bgImage->setPixmap(QPixmap::fromImage(img));
        bgImage->resize(img.size());
    }
    FitArea();
}

void TMES_Plan::LoadImage() {
    QByteArray blob;
    if (HBX.DB && HBX.DB->TOOLIBQ)
        myFib.GetBlob(HBX.DB->TOOLIBQ, nrGrupy, QStringLiteral("cfg_graph"), QStringLiteral("ggp"),
                      blob);
    SetBackground(blob);
}

void TMES_Plan::FitArea() {
    QWidget* a = Area();
    if (!a)
        return;
    QRect r(0, 0, 1, 1);
    for (QObject* o : a->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden())
            r = r.united(w->geometry());
    // QRect::right() is the last pixel inside, hence the + 1: an object at x 200, 80 wide, has
    // right 279 and needs width 280.
    a->resize(std::max(r.right() + 1, 1), std::max(r.bottom() + 1, 1));
}

void TMES_Plan::ObjectMouseDown(QLabel* image, QPoint at) {
    if (lock)
        return;
    // The grab point inside the object stays fixed: pressed at 130 on an object at 100, the offset
    // is 30, and a move to 150 puts the object at 120.
    FDownX = at.x() - image->x();
    FDownY = at.y() - image->y();
    FDragging = true;
    DownIdx = TagOf(image);
}

void TMES_Plan::ObjectMouseMove(QLabel* image, QPoint at) {
    if (!FDragging)
        return;
    image->move(at.x() - FDownX, at.y() - FDownY);
    DataChange = true;
}

// The area is fitted once here, not during the moves, and the released object becomes the selected
// one.
void TMES_Plan::ObjectMouseUp(QLabel* image) {
    FDragging = false;
    mImage = image;
    FitArea();
    TFIBReportRead::ProcessEvents();
}

void TMES_Plan::ObjectDblClick(QLabel* image) {
    DownIdx = TagOf(image);
    if (onDBClick)
        onDBClick(image);
}
