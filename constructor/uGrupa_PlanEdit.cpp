/*
 * Lets the user lay out a group's floor plan and stores it. MESPlan holds the state the methods
 * share: the selected object (mImage), the armed kind (nrAction) and the DataChange flag, which a
 * timer mirrors on the save button. nrGrupy must be set before the window is shown, because the
 * first show reads the plan with it. An insertion starts in NewObject or Again, which arm a kind,
 * and ends with a press that eventFilter hands to PlanMouseDown. Save writes layout and colour to
 * the configuration, while the picture goes to the database as soon as it is chosen.
 */
#include "uGrupa_PlanEdit.h"

#include "thbx_imagereader.h"
#include "thtmlprocessor.h"
#include "uGrupa_PlanMode.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_tools_ui.h"
#include "uMES_DB_CFG.h"
#include "uMES_Plan.h"
#include "uk_wf.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// A JPEG larger than this is not read: the decoder's own limit applies to the picture.
constexpr qint64 kMaxPictureFile = 64 * 1024 * 1024;

// TColor keeps red in the lowest byte, the reverse of the usual RRGGBB order: 0x0080FF gives red
// 255, green 128, blue 0.
QColor ToQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
TColor FromQColor(const QColor& q) {
    return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}

} // namespace

TGrupa_PlanEdit::TGrupa_PlanEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGrupa_PlanEdit"));
    setWindowTitle(QStringLiteral("Edytor planu grupy"));
    resize(1280, 800);
    // The three choosers are set here as replaceable functions; the methods that call them treat
    // an unset one like a cancelled dialog.
    chooseKind = [this] {
        TGrupa_PlanMode w(this);
        return w.exec();
    };
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Grafika"), QString(),
                                            QStringLiteral("jpg (*.jpg)"));
    };
    chooseColour = [this](TColor& c) {
        const QColor q = QColorDialog::getColor(ToQColor(c), this);
        if (!q.isValid())
            return false;
        c = FromQColor(q);
        return true;
    };

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& caption, std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        // The caption doubles as the object name, so changing a caption also changes the name a
        // findChild lookup needs.
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, std::move(act));
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("nowy obiekt"), [this] { NewObject(); });
    button(QStringLiteral("j.raz"), [this] { Again(); });
    button(QStringLiteral("←"), [this] { Move(-1, 0); });
    button(QStringLiteral("→"), [this] { Move(1, 0); });
    button(QStringLiteral("↑"), [this] { Move(0, -1); });
    button(QStringLiteral("↓"), [this] { Move(0, 1); });
    ButtonSave = button(QStringLiteral("Zapisz zmiany"), [this] { Save(); });
    bar->addStretch(1);
    button(QStringLiteral("Grafika"), [this] { UploadBackground(); });
    button(QStringLiteral("Usuń"), [this] { RemoveBackground(); });
    button(QStringLiteral("Kolor tla"), [this] { ChooseBackgroundColour(); });
    CheckBox1 = new QCheckBox(QStringLiteral("Aktywny"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bar->addWidget(CheckBox1);
    root->addLayout(bar);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("PlanArea"));
    ScrollBox1->setWidget(area);
    area->installEventFilter(this);
    // The area is only as large as what it holds; a press beside it is on the plan too.
    ScrollBox1->viewport()->installEventFilter(this);
    root->addWidget(ScrollBox1, 1);
    Image1 = new QLabel(area);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setProperty("planTag", TMES_Plan::kFixedTag);
    Image1->move(0, 0);
    Image1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Zmień nadzorcę"), this, [this] { ChangeSupervisor(); });
    PopupMenu1->addAction(QStringLiteral("Usuń"), this, [this] { RemoveObject(); });

    // The plan borrows the scroll box, picture label, menu and blink flag, so those widgets have
    // to exist before this point.
    MESPlan = new TMES_Plan(this);
    MESPlan->DesignTime = true;
    MESPlan->SBox = ScrollBox1;
    MESPlan->bgImage = Image1;
    MESPlan->popup = PopupMenu1;
    MESPlan->blink = &blink_;
    PaintBackground();

    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Started last, since each tick reads MESPlan through Changed().
    Timer1->start();
}

TGrupa_PlanEdit::~TGrupa_PlanEdit() = default;

// Group 7 gives "G7", the same section name that TGrupa_edit builds for its list and name.
QString TGrupa_PlanEdit::Section() const {
    return QStringLiteral("G") + QString::number(nrGrupy);
}

void TGrupa_PlanEdit::showEvent(QShowEvent* e) {
    FirstActivate();
    QDialog::showEvent(e);
}

// Runs on the first show and not in the constructor, because nrGrupy is assigned in between; later
// shows return at once and keep the edit.
void TGrupa_PlanEdit::FirstActivate() {
    if (first)
        return;
    first = true;
    MESPlan->nrGrupy = nrGrupy;
    const TMesIni& ini = MES_CFG_Set.masterini;
    CheckBox1->setChecked(ini.ReadBool(Section(), QStringLiteral("puse"), false));
    bgColour = TMES_Plan::PlanColour(
        ini.ReadString(Section(), QStringLiteral("pcolor"), QStringLiteral("clWhite")));
    PaintBackground();
    key = ini.ReadString(Section(), QStringLiteral("pkey"), QString());
    if (!key.isEmpty())
        MESPlan->CreateFromKey(key);
    // Without a database connection the blob stays empty, and the plan is set up with an empty
    // picture.
    QByteArray blob;
    if (TpFIBQuery* q = TK_WF.Query())
        myFib.GetBlob(q, nrGrupy, QStringLiteral("cfg_graph"), QStringLiteral("ggp"), blob);
    MESPlan->SetBackground(blob);
    // The picture label shares its parent with the plan area's contents, so it goes to the bottom
    // of the stack to avoid covering objects.
    Image1->lower();
    // Cleared after all loading steps, so that building the plan does not count as an edit.
    MESPlan->DataChange = false;
}

void TGrupa_PlanEdit::PaintBackground() {
    const QColor q = ToQColor(bgColour);
    // The area may be smaller than the viewport, so both get the colour; otherwise the plan would
    // end in a visible edge. Auto-fill makes them paint the palette's Window colour.
    for (QWidget* w : {ScrollBox1->viewport(), ScrollBox1->widget()}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, q);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void TGrupa_PlanEdit::NewObject() {
    const int kind = chooseKind ? chooseKind() : 0;
    if (kind < 1 || kind > TGrupa_PlanMode::kKinds)
        return;
    // Remembered only once the kind has passed the range check, so a cancelled picker leaves the
    // earlier kind ready for Again().
    oldid = kind;
    MESPlan->SetAction(kind);
}

void TGrupa_PlanEdit::Again() {
    if (oldid >= 1)
        MESPlan->SetAction(oldid);
}

// The selection is dropped before anything else, so a press with no kind armed simply deselects.
// If the machine picker gives a number outside 1..kMaxMachine, nothing is inserted and this method
// leaves nrAction as it was.
void TGrupa_PlanEdit::PlanMouseDown(QPoint at) {
    MESPlan->mImage = nullptr;
    if (MESPlan->nrAction == 0)
        return;
    const int32_t sv = TK_WF.GetSVId(0, nrGrupy);
    if (sv < 1 || sv > TMES_Plan::kMaxMachine)
        return;
    MESPlan->InsertObjectEM(at.x(), at.y(), sv);
}

void TGrupa_PlanEdit::ChangeSupervisor() {
    QLabel* o = MESPlan->mImage;
    if (!o)
        return;
    const int32_t sv = TK_WF.GetSVId(0, nrGrupy);
    if (sv >= 1)
        MESPlan->ChangeSV(o, sv);
}

void TGrupa_PlanEdit::RemoveObject() {
    QLabel* o = MESPlan->mImage;
    if (!o)
        return;
    // The selection is cleared before the delete, so mImage does not keep pointing at a destroyed
    // label.
    MESPlan->mImage = nullptr;
    delete o;
    MESPlan->DataChange = true;
}

// The limit is checked only in the direction of travel: at x = 1 a step left would give 0 and is
// refused, while a step right or down still works for an object that already lies below the limit.
void TGrupa_PlanEdit::Move(int dx, int dy) {
    QLabel* o = MESPlan->mImage;
    if (!o)
        return;
    const int x = o->x() + dx, y = o->y() + dy;
    if ((dx < 0 && x < 1) || (dy < 0 && y < 1))
        return;
    o->move(x, y);
    MESPlan->DataChange = true;
}

// Changes the configuration in memory first and then stores it. An empty plan key returns true
// with nothing written, so CanClose() does not hold the window open for it.
bool TGrupa_PlanEdit::Save() {
    const QString k = MESPlan->GetKey();
    if (k.isEmpty())
        return true;
    TMesIni& ini = MES_CFG_Set.masterini;
    // The snapshot must precede the first write: a refused store puts it back, so the three keys
    // do not linger in memory as if they were in force.
    const QStringList before = MES_CFG_Set.mastermap;
    ini.WriteString(Section(), QStringLiteral("pkey"), k);
    ini.WriteBool(Section(), QStringLiteral("puse"), CheckBox1->isChecked());
    ini.WriteString(Section(), QStringLiteral("pcolor"), THTMLProcessor::ColorToString(bgColour));
    QString error;
    if (!TK_WF.SaveConfig(MES_CFG_Set, &error)) {
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before);
        K_SaveFailed(error);
        return false;
    }
    key = k;
    MESPlan->DataChange = false;
    return true;
}

// Writes the picture into the group's row, updating the row with this id or inserting it when
// there is none. An empty array is stored as NULL, which is how RemoveBackground() deletes the
// picture.
bool TGrupa_PlanEdit::StoreBackground(const QByteArray& jpeg) {
    TpFIBQuery* q = TK_WF.Query();
    if (!q) {
        HBX.D->OK_Stop(QStringLiteral("brak połączenia z bazą danych"));
        return false;
    }
    const TFIBError e = FIB_Execute(
        q, {QStringLiteral("UPDATE OR INSERT INTO cfg_graph (id, ggp) VALUES (?, ?) MATCHING (id)"),
            {nrGrupy, jpeg.isEmpty() ? QVariant() : QVariant(jpeg)},
            true});
    if (!e.IsEmpty()) {
        // The message is shown as markup (note the <br>), so the database's text is escaped to
        // appear literally.
        HBX.D->OK_Stop(QStringLiteral("Zapis grafiki nie powiódł się<br>") +
                       e.text.toHtmlEscaped());
        return false;
    }
    return true;
}

void TGrupa_PlanEdit::UploadBackground() {
    const QString file = chooseFile ? chooseFile() : QString();
    if (file.isEmpty())
        return;
    QFile f(file);
    QByteArray bytes;
    // A file that cannot be opened, is over the limit or is empty leaves bytes empty, so all three
    // cases end in the same warning as a file that does not decode as JPEG.
    if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxPictureFile)
        bytes = f.readAll();
    if (bytes.isEmpty() || THBX_ImageReader::FromData(bytes, file, "jpeg").isNull()) {
        HBX.D->OK_Warning(QStringLiteral("Plik nie jest obrazem w formacie jpg !"));
        return;
    }
    // The database comes first: the plan shows the new picture only after it has been stored, so a
    // failure leaves the old one on screen.
    if (!StoreBackground(bytes))
        return;
    MESPlan->SetBackground(bytes);
    Image1->lower();
}

void TGrupa_PlanEdit::RemoveBackground() {
    if (!HBX.D->YesNo(QStringLiteral("Usunąć grafikę? ")))
        return;
    if (StoreBackground(QByteArray()))
        MESPlan->SetBackground(QByteArray());
}

void TGrupa_PlanEdit::ChooseBackgroundColour() {
    // The dialog works on a copy, so cancelling cannot alter bgColour.
    TColor c = bgColour;
    if (!chooseColour || !chooseColour(c))
        return;
    bgColour = c;
    PaintBackground();
}

bool TGrupa_PlanEdit::Changed() const {
    return MESPlan->DataChange;
}

// Answering no gives up the edit and lets the window close; answering yes closes it only if Save()
// succeeds.
bool TGrupa_PlanEdit::CanClose() {
    if (!Changed())
        return true;
    if (!HBX.D->YesNo(QStringLiteral("Zmiany nie zapisane<br>Zapisać ?")))
        return true;
    return Save();
}

void TGrupa_PlanEdit::Timer1Timer() {
    const bool on = Changed();
    // The style sheet is touched only when the flag flips, not on every 300 ms tick.
    if (on == highlight_)
        return;
    highlight_ = on;
    ButtonSave->setStyleSheet(on ? QStringLiteral("background-color: #FF8000; color: white;")
                                 : QString());
}

// QDialog sends both Esc and the title bar's close through reject(), so one question here covers
// both.
void TGrupa_PlanEdit::reject() {
    if (CanClose())
        QDialog::reject();
}

bool TGrupa_PlanEdit::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        auto* w = static_cast<QWidget*>(o);
        QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        QWidget* area = ScrollBox1->widget();
        // Presses on the picture or the viewport arrive in that widget's own coordinates and are
        // converted to the area's. With the plan scrolled right by 200 pixels, a press at viewport
        // x = 50 becomes area x = 250.
        if (w == Image1 || w == ScrollBox1->viewport())
            at = area->mapFromGlobal(w->mapToGlobal(at));
        if (w == Image1 || w == area || w == ScrollBox1->viewport()) {
            PlanMouseDown(at);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
