/*
 * Shows the information window of one machine: photos, picture and short data, the long
 * description, three information cards with their last edit, and a drawing of the configuration.
 * The constructor builds the widgets without machine data; Show then sets nrsv, and the first
 * showEvent runs Load, which reads the card from the database and fills the tabs from it, from
 * cfg_sv and from the icon in SVA. DrawConfig is a hook shared by all windows of the class, so it
 * has to be installed before one is shown.
 */
#include "uMPI_SVINFO.h"

#include "thbx_htmlabel.h"
#include "thbxc_dataviewphoto.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>

std::function<void(int nrsv, QImage& picture)> TMPI_SVINFO::DrawConfig;

namespace {

// Machine numbers index cfg_sv and SVA directly and start at 1, so this check has to come before
// an access to either array; 0 is refused.
bool ValidSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, const QString& name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    QFont f = m->font();
    f.setPointSize(12);
    m->setFont(f);
    return m;
}

QImage MachinePicture(int nrsv) {
    if (!ValidSV(nrsv))
        return QImage();
    const TSVIconBitmap& ico = SVA[nrsv].ico_bmp;
    // The buffer must hold four bytes per pixel, 4096 for a 32 by 32 icon; with a shorter one
    // QImage would read past its end. Widening the first factor to qsizetype keeps the product
    // from being computed in int.
    if (ico.width <= 0 || ico.height <= 0 ||
        ico.pixels.size() < qsizetype(ico.width) * ico.height * 4)
        return QImage();
    // This QImage constructor only refers to the given memory, so copy() is what makes the picture
    // independent of the icon in SVA. The stride of width * 4 means the rows follow each other
    // without padding.
    return QImage(reinterpret_cast<const uchar*>(ico.pixels.constData()), ico.width, ico.height,
                  ico.width * 4, QImage::Format_ARGB32)
        .copy();
}

} // namespace

TMPI_SVINFO::TMPI_SVINFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPI_SVINFO"));
    setWindowTitle(QStringLiteral("Info"));
    resize(1200, 800);
    auto* lay = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    Label_andon = new QLabel(this);
    Label_andon->setObjectName(QStringLiteral("Label_andon"));
    // Names come from the configuration; the plain text format shows markup characters in them
    // literally.
    Label_andon->setTextFormat(Qt::PlainText);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    for (QLabel* l : {Label_andon, Label1}) {
        QFont f = l->font();
        f.setPointSize(18);
        f.setBold(true);
        l->setFont(f);
    }
    head->addWidget(Label_andon);
    head->addSpacing(20);
    head->addWidget(Label1, 1);
    lay->addLayout(head);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->setStyleSheet(
        QStringLiteral("QTabBar::tab{height:40px;padding:0 16px;font-size:12pt}"));
    lay->addWidget(AdvPageControl1, 1);

    // Machine: photos, picture, short description.
    auto* info = new QWidget(AdvPageControl1);
    auto* il = new QHBoxLayout(info);
    auto* photos = new QVBoxLayout;
    Panel_f1 = new QWidget(info);
    Panel_f2 = new QWidget(info);
    for (QWidget* p : {Panel_f1, Panel_f2}) {
        p->setFixedSize(320, 240);
        photos->addWidget(p);
    }
    Panel_f1->setObjectName(QStringLiteral("Panel_f1"));
    Panel_f2->setObjectName(QStringLiteral("Panel_f2"));
    photos->addStretch(1);
    il->addLayout(photos);
    auto* right = new QVBoxLayout;
    Image1 = new QLabel(info);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(120, 120);
    HTMLabel1 = new THBX_HTMLabel(info);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    right->addWidget(Image1);
    right->addWidget(HTMLabel1, 1);
    il->addLayout(right, 1);
    AdvPageControl1->addTab(info, slangf(QStringLiteral("^L445")));

    AdvMemo1 = ReadOnlyMemo(AdvPageControl1, QStringLiteral("AdvMemo1"));
    AdvPageControl1->addTab(AdvMemo1, slangf(QStringLiteral("Opis^L514")));

    Pages_k = new QTabWidget(AdvPageControl1);
    Pages_k->setObjectName(QStringLiteral("Pages_k"));
    // The memos are named AdvMemo2 to AdvMemo4, because AdvMemo1 is the description, while the
    // labels run from 1 to 3. The captions are built from an empty name here and set again by Load
    // once the card's names are known.
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(Pages_k);
        auto* pl = new QVBoxLayout(page);
        HTMLabel_k[size_t(i)] = new QLabel(page);
        HTMLabel_k[size_t(i)]->setObjectName(QStringLiteral("HTMLabel_k%1").arg(i + 1));
        HTMLabel_k[size_t(i)]->setTextFormat(Qt::RichText);
        AdvMemo_k[size_t(i)] = ReadOnlyMemo(page, QStringLiteral("AdvMemo%1").arg(i + 2));
        pl->addWidget(HTMLabel_k[size_t(i)]);
        pl->addWidget(AdvMemo_k[size_t(i)], 1);
        Pages_k->addTab(page, MPO_KInfoTabName(i + 1, QString()));
    }
    AdvPageControl1->addTab(Pages_k, slangf(QStringLiteral("Karty informacyjne ^L446")));

    auto* cfg = new QWidget(AdvPageControl1);
    auto* cl = new QVBoxLayout(cfg);
    Image_map = new QLabel(cfg);
    Image_map->setObjectName(QStringLiteral("Image_map"));
    Image_map->setMinimumSize(900, 500);
    XiButton2 = new QPushButton(slangf(QStringLiteral("Konfiguracja^L447")), cfg);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setMinimumHeight(40);
    cl->addWidget(Image_map, 1);
    cl->addWidget(XiButton2, 0, Qt::AlignLeft);
    AdvPageControl1->addTab(cfg, slangf(QStringLiteral("Config^L447")));
    AdvPageControl1->setCurrentIndex(0);

    XiButton1 = new QPushButton(QStringLiteral("OK"), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setMinimumHeight(50);
    lay->addWidget(XiButton1, 0, Qt::AlignRight);
    connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);
    // nrsv is read at the click and not when the connection is made; at this point Show has not
    // set it yet.
    connect(XiButton2, &QPushButton::clicked, this, [this] { MES_info.ViewConfig(nrsv); });

    Foto1 = new THBXC_DataViewPhoto(Panel_f1);
    Foto2 = new THBXC_DataViewPhoto(Panel_f2);
    // Both views read the same table and differ only in the photo field set after the loop.
    for (THBXC_DataViewPhoto* f : {Foto1, Foto2}) {
        f->ReadOnly = true;
        f->OryginalSize = true;
        f->foto_table = QStringLiteral("sv_kinfo");
        f->MakeView();
    }
    Foto1->foto_field = QStringLiteral("foto1");
    Foto2->foto_field = QStringLiteral("foto2");
}

TMPI_SVINFO::~TMPI_SVINFO() = default;

void TMPI_SVINFO::Show(int nrsv, const std::function<void(QDialog*)>& modal) {
    auto w = std::make_unique<TMPI_SVINFO>();
    // Has to happen before the window is shown, since the first showEvent already loads by this
    // number. The window is destroyed on return, so a given modal must block until it is closed.
    w->nrsv = nrsv;
    if (modal)
        modal(w.get());
    else
        w->exec();
}

void TMPI_SVINFO::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Here first means that the load has already taken place: Load sets it to true, and a repeated
    // show event does not read again.
    if (!first)
        Load();
}

QString TMPI_SVINFO::ShortHtml(int nrsv, const TSVKInfoRec& r) {
    // A number outside the slots falls back to this default record, so the first two lines show
    // default values while the last two still come from r.
    const TCFGSV empty;
    const TCFGSV& sv = ValidSV(nrsv) ? cfg_sv[size_t(nrsv)] : empty;
    // Only the value is escaped, because it is data and may hold markup characters; the phrase and
    // the indent tag go in as they are.
    const auto line = [](int phrase, const QString& value) {
        return slang(phrase) + QStringLiteral("<ind=\"130\">") + value.toHtmlEscaped() +
               QStringLiteral("<br>");
    };
    return line(515, sv.opis) + line(448, MES_info.sv_kategoria(sv.kategoria)) +
           line(449, r.regno) + line(450, r.localization);
}

QString TMPI_SVINFO::EditLineHtml(TDateTime le, const QString& name) {
    // Both inserted parts are escaped because the label renders rich text; a name with an
    // ampersand then appears as it was entered.
    return QStringLiteral("ostatnia edycja <b>") + MPO_KInfoDateText(le).toHtmlEscaped() +
           QStringLiteral("</b>  edytował  <b>") + name.toHtmlEscaped() + QStringLiteral("</b>");
}

void TMPI_SVINFO::Load() {
    // Set before the reading starts, so a show event that arrives during the load cannot start a
    // second one.
    first = true;
    const QImage pic = MachinePicture(nrsv);
    Image1->setPixmap(pic.isNull() ? QPixmap() : QPixmap::fromImage(pic));
    setWindowTitle(QStringLiteral("Info"));
    // A failed read is logged without a message to the user, and the window is still filled from
    // card and the configuration.
    const TFIBError e = MPO_ReadKInfo(HBX.DB ? HBX.DB->BaseDataBase : nullptr, nrsv, card);
    if (!e.IsEmpty())
        qWarning().noquote() << "machine card" << nrsv << "not read:" << e.text;
    AdvMemo1->setPlainText(card.description);
    for (size_t i = 0; i < 3; ++i) {
        AdvMemo_k[i]->setPlainText(card.k[i]);
        Pages_k->setTabText(int(i), MPO_KInfoTabName(int(i) + 1, card.kn[i]));
        const int32_t eid = card.keid[i];
        // An editor id of 0 leaves the line empty and looks up no name; with an id but no user
        // object the date is still shown, beside an empty name.
        HTMLabel_k[i]->setText(
            eid != 0 ? EditLineHtml(card.kle[i], HBX.USR ? HBX.USR->GetUserById(eid) : QString())
                     : QString());
    }
    HTMLabel1->SetHTML(ShortHtml(nrsv, card));
    Foto1->ViewImage(true, card.foto1);
    Foto2->ViewImage(true, card.foto2);
    // For a number outside the slots both headings keep the text they had, empty after
    // construction.
    if (ValidSV(nrsv)) {
        Label_andon->setText(cfg_sv[size_t(nrsv)].nazwaA);
        Label1->setText(cfg_sv[size_t(nrsv)].nazwa);
    }
    // The label sits on a tab that is not current when the window opens, so it may not have its
    // final size yet. Taking the larger value gives the painter at least 900 by 500 pixels: a
    // label of 640 by 480 gives 900 by 500, one of 1150 by 620 keeps its size.
    map =
        QImage(qMax(Image_map->width(), 900), qMax(Image_map->height(), 500), QImage::Format_RGB32);
    // A new QImage has undefined contents, so without the fill the areas DrawConfig leaves
    // untouched, or the whole map when no hook is installed, would show garbage.
    map.fill(Qt::white);
    if (DrawConfig)
        DrawConfig(nrsv, map);
    Image_map->setPixmap(QPixmap::fromImage(map));
}
