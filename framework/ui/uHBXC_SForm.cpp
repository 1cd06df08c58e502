/*
 * Gives forms their shared behaviour: styling memo fields, storing and restoring window places and
 * tab pages, drawing an edit form's header, and holding the queries and validation messages of a
 * database edit form. The storing methods come in pairs: one looks up the user's settings and does
 * nothing without them, the other takes the file to use. The edit form helper gives its two
 * queries and two data sets a transaction of their own, so ending one leaves the others open.
 */
#include "uHBXC_SForm.h"

#include "uHBXL_FIB.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_RES_DM.h"

#include "platform/inifile.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

namespace {

TCustomIniFile* UserIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

} // namespace

// Searches the whole tree of children. A memo without a Tag counts as tag 0 and becomes read-only;
// 111 gets the other memo setup, and a memo with a different tag is left alone.
void TsForm::ADV_PG_Memo(QWidget* aForm) {
    if (!aForm || !CreateHBX_RES_DM())
        return;
    for (QPlainTextEdit* m : aForm->findChildren<QPlainTextEdit*>()) {
        const QVariant tag = m->property("Tag");
        const int t = tag.isValid() ? tag.toInt() : 0;
        if (t == 0) {
            HBX_RES_DM->AdvMemoSetOnlyStyle(m, true);
            m->setReadOnly(true);
        } else if (t == 111) {
            HBX_RES_DM->AdvMemoSet(m, true);
        }
    }
}

void TsForm::xForms(QWidget* f) {
    if (!f)
        return;
    mySystemUI.FormCenter(f, 0);
    ADV_PG_Memo(f);
}

void TsForm::SavePosition(QWidget* f, const QString& ini_key) {
    if (TCustomIniFile* ini = UserIni())
        SavePosition(f, ini_key, *ini);
}

void TsForm::SavePosition(QWidget* f, const QString& ini_key, TCustomIniFile& ini) {
    if (!f)
        return;
    // A maximized or minimized window stores its normal rectangle, so the place it returns to is
    // kept. The stored values are edges, not a size: 800 x 600 at 100,50 becomes "100,50,900,650".
    // QRect's right() would give 899, hence left plus width.
    const QRect n = f->isMaximized() || f->isMinimized() ? f->normalGeometry() : f->geometry();
    ini.WriteString(ini_key, QStringLiteral("FormSize"),
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(n.left())
                        .arg(n.top())
                        .arg(n.left() + n.width())
                        .arg(n.top() + n.height()));
    ini.WriteInteger(ini_key, QStringLiteral("FormState"),
                     f->isMaximized()   ? 2
                     : f->isMinimized() ? 1
                                        : 0);
}

// With one 1920 x 1080 monitor at 0,0, a window of 800 x 600 stored at 2500,100 meets no monitor,
// so it moves to 1,1 and keeps its size.
QRect TsForm::FixPlacement(const QRect& r, const QList<QRect>& monitors, const QRect& primary) {
    for (const QRect& m : monitors)
        if (m.intersects(r) && !(monitors.size() == 1 && r.left() > m.width()))
            return r;
    return QRect(primary.left() + 1, primary.top() + 1, r.width(), r.height());
}

void TsForm::LoadPosition(QWidget* f, const QString& ini_key) {
    if (TCustomIniFile* ini = UserIni())
        LoadPosition(f, ini_key, *ini);
}

void TsForm::LoadPosition(QWidget* f, const QString& ini_key, TCustomIniFile& ini) {
    if (!f)
        return;
    const QRect g = f->geometry();
    QRect r = g;
    // A value that is not four integers leaves the window where it is.
    if (!ParseFormSize(ini.ReadString(ini_key, QStringLiteral("FormSize"), QString()), r))
        r = g;
    QList<QRect> monitors;
    for (QScreen* s : QGuiApplication::screens())
        monitors.append(s->geometry());
    QScreen* prim = QGuiApplication::primaryScreen();
    if (prim)
        r = FixPlacement(r, monitors, prim->geometry());
    f->setGeometry(r);
    // The geometry is set first so that a maximized window has a normal size to return to. A
    // window stored as minimized (1) opens in its normal state.
    if (ini.ReadInteger(ini_key, QStringLiteral("FormState"), 0) == 2)
        f->setWindowState(Qt::WindowMaximized);
    else
        f->setWindowState(Qt::WindowNoState);
}

// Leaves the maximized state before resizing, then centres: a window 1000 wide on a screen 1920
// wide goes to x 460.
void TsForm::WindowPositionRestoreHD(QWidget* aF) {
    if (!aF)
        return;
    aF->setWindowState(Qt::WindowNoState);
    aF->resize(swin_width, swin_height);
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize sc = s ? s->geometry().size() : QSize(swin_width, swin_height);
    aF->move((sc.width() - aF->width()) / 2, (sc.height() - aF->height()) / 2);
}

void TsForm::PGSave(QTabWidget* pg, const QString& ini) {
    if (TCustomIniFile* f = UserIni())
        PGSave(pg, ini, *f);
}

void TsForm::PGSave(QTabWidget* pg, const QString& ini, TCustomIniFile& file) {
    if (pg)
        file.WriteInteger(ini, QStringLiteral("pg_page"), pg->currentIndex());
}

void TsForm::PGLoad(QTabWidget* pg, const QString& ini) {
    if (TCustomIniFile* f = UserIni())
        PGLoad(pg, ini, *f);
}

void TsForm::PGLoad(QTabWidget* pg, const QString& ini, TCustomIniFile& file) {
    if (!pg)
        return;
    const int n = file.ReadInteger(ini, QStringLiteral("pg_page"), 0);
    // A stored page that no longer exists falls back to the first: 4 with three tabs gives 0.
    pg->setCurrentIndex(n >= 0 && n < pg->count() ? n : 0);
}

// Modes 0, 1 and 2 pick phrases 150, 151 and 152 to go before the caption; another mode gives no
// verb. New labels are made at each call, so call it once for a panel, and before the panel is
// shown, because Qt keeps children added to a visible parent hidden.
void TsForm::EditHeader(QWidget* f, QWidget* p, int mode, const QString& fCaption,
                        const QString& eCaption, const QString& hDesc, const QImage* bmp) {
    if (f)
        f->setWindowTitle(slangf(fCaption));
    if (!p)
        return;
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    p->setFixedHeight(42);
    const int verbs[3] = {150, 151, 152};
    const QString verb = mode >= 0 && mode <= 2 ? slang(verbs[mode]) : QString();
    auto* l1 = new QLabel(verb + u' ' + slangf(eCaption), p);
    l1->setObjectName(QStringLiteral("EditHeaderCaption"));
    QFont f1 = l1->font();
    f1.setPointSize(12);
    l1->setFont(f1);
    l1->move(10, 2);
    l1->adjustSize();
    auto* l2 = new QLabel(slangf(hDesc), p);
    l2->setObjectName(QStringLiteral("EditHeaderDesc"));
    QFont f2 = l2->font();
    f2.setPointSize(9);
    l2->setFont(f2);
    l2->move(10, 22);
    l2->adjustSize();
    if (bmp && !bmp->isNull()) {
        auto* img = new QLabel(p);
        img->setObjectName(QStringLiteral("EditHeaderPicture"));
        img->setPixmap(QPixmap::fromImage(*bmp));
        img->setFixedSize(bmp->size());
        img->move(p->width() - bmp->width(), 0);
    }
}

// Without a database of its own the form takes the program's main one. Q, Q2, DS and DS2 are plain
// pointers to objects owned here and end with this one.
THBX_SDBEditForm::THBX_SDBEditForm(QWidget* aForm, const QString&, TpFIBDatabase* db) {
    if (!db && HBX.DB)
        db = HBX.DB->BaseDataBase;
    auto make = [db](std::unique_ptr<TpFIBTransaction>& tr) {
        tr = std::make_unique<TpFIBTransaction>(db);
    };
    make(TRDS);
    make(TRDS2);
    make(TRQ);
    make(TRQ2);
    q_ = std::make_unique<TpFIBQuery>();
    q2_ = std::make_unique<TpFIBQuery>();
    ds_ = std::make_unique<TpFIBDataSet>();
    ds2_ = std::make_unique<TpFIBDataSet>();
    const std::pair<TpFIBQuery*, TpFIBTransaction*> pairs[] = {{q_.get(), TRQ.get()},
                                                               {q2_.get(), TRQ2.get()},
                                                               {ds_.get(), TRDS.get()},
                                                               {ds2_.get(), TRDS2.get()}};
    for (const auto& [q, tr] : pairs) {
        q->Database = db;
        q->SetTransaction(tr);
    }
    Q = q_.get();
    Q2 = q2_.get();
    DS = ds_.get();
    DS2 = ds2_.get();
    TsForm::ADV_PG_Memo(aForm);
}

// Work not committed by then is rolled back.
THBX_SDBEditForm::~THBX_SDBEditForm() {
    for (TpFIBTransaction* tr : {TRQ.get(), TRQ2.get(), TRDS.get(), TRDS2.get()})
        if (tr && tr->InTransaction())
            tr->Rollback();
}

int32_t THBX_SDBEditForm::GetMaxId(const QString& tabela) {
    return GetMaxIdEx(tabela, QString());
}

// Commits whatever is pending on Q's transaction before it reads, and leaves the new transaction
// open. key is a bare condition: "typ = 3" adds " where typ = 3". A refused table name, a failed
// start or a failed query gives 0.
int32_t THBX_SDBEditForm::GetMaxIdEx(const QString& tabela, const QString& key) {
    if (!FIB_IsSafeIdentifier(tabela))
        return 0;
    TpFIBTransaction* tr = Q->Transaction();
    if (tr->InTransaction())
        tr->Commit();
    if (!tr->StartTransaction())
        return 0;
    Q->Close();
    QString sql = QStringLiteral("select max(id) from ") + tabela;
    if (!key.isEmpty())
        sql += QStringLiteral(" where ") + key;
    Q->SQL = QStringList{sql};
    if (!Q->ExecQuery() || Q->Eof())
        return 0;
    return Q->Fields(0).AsInteger();
}

// Needs me already placed: at x 200 and 120 wide, a left label 60 wide goes to 136 and the right
// one to 324. The labels belong to me's parent; the second is null when c2 is empty.
std::pair<QLabel*, QLabel*> THBX_SDBEditForm::LabelForME(QWidget* me, const QString& c,
                                                         const QString& c2) const {
    if (!me || !me->parentWidget())
        return {nullptr, nullptr};
    QWidget* parent = me->parentWidget();
    auto* left = new QLabel(slangf(c), parent);
    left->adjustSize();
    left->move(me->x() - left->width() - 4, me->y() + 7);
    left->show();
    QLabel* right = nullptr;
    if (!c2.isEmpty()) {
        right = new QLabel(slangf(c2), parent);
        QFont f = left->font();
        // pointSizeF is -1 for a font sized in pixels, so the lower bound of 1 keeps the size
        // valid.
        f.setPointSizeF(std::max<qreal>(1, f.pointSizeF() - 1));
        right->setFont(f);
        right->adjustSize();
        right->move(me->x() + me->width() + 4, me->y() + 7);
        right->show();
    }
    return {left, right};
}

void THBX_SDBEditForm::ValidationAdd(const QString& s) {
    validation_str += slangf(s) + QStringLiteral("<br>");
}

// True means there are messages and saving should stop. The text stays in validation_str, so it
// must be emptied before a new round of checks.
bool THBX_SDBEditForm::ValidationTest() {
    if (validation_str.isEmpty())
        return false;
    HBX.D->OK_Warning(validation_str);
    return true;
}
