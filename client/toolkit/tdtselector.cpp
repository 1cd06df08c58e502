#include "tdtselector.h"

#include "hbx_program_face.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "tdtselectortools.h"
#include "thbx_htmlabel.h"
#include "thbx_vcl_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QEvent>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The designed rows: 19 of them fill the designed height. A font whose lines need more makes
// the rows, and with them the list, taller.
constexpr int kMinRowHeight = 17;
constexpr int kIconSize = 16;
constexpr int kTextPad = 2; // between a row's edges and its text

// The list's face and size: 9 points at 96 dpi, in the face the client draws its texts in.
QFont ListFont() {
    QFont f = HBX_Font(THBX_Face::Sans);
    f.setPixelSize(12);
    return f;
}

// The icons of the panel's label; in the list no higher than a line of its font, so that a row
// with an icon is as high as one without.
QList<QPixmap> IconPixmaps(int size = kIconSize) {
    QList<QPixmap> r;
    for (const QIcon& i : THBX_VCLWidgets::SysImageList())
        r.append(i.pixmap(size, size));
    return r;
}
QList<QPixmap> ListIcons() {
    return IconPixmaps(std::min(kIconSize, QFontMetrics(ListFont()).height()));
}

// The entry's snippet laid out in font with the pictures it names (icons by index, indent
// columns): what a row draws and what sizes the rows.
void LayOut(THBX_SnippetDocument& doc, const QString& html, const QFont& font,
            const QList<QPixmap>& icons) {
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    HBX_SnippetDocument(doc, html, icons);
    // The icons stand in the middle of the line: on the baseline a 16-pixel icon would add the
    // font's descent to every row.
    std::vector<std::pair<int, int>> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat() &&
                f.charFormat().toImageFormat().name().startsWith(QLatin1String("idx:")))
                pictures.emplace_back(f.position(), f.length());
        }
    QTextCharFormat middle;
    middle.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    for (const auto& [at, length] : pictures) {
        QTextCursor c(&doc);
        c.setPosition(at);
        c.setPosition(at + length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(middle);
    }
    doc.setTextWidth(-1);
}

// The whole-pixel box of a laid-out entry.
QSize TextBox(const QTextDocument& doc) {
    return QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
}

// Draws each entry's snippet, centred in its row's height; the selected entry on a highlight.
class HtmlItemDelegate : public QStyledItemDelegate {
public:
    explicit HtmlItemDelegate(QObject* parent) : QStyledItemDelegate(parent), icons_(ListIcons()) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        const bool sel = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, sel ? QColor(0xC8, 0xE0, 0xFF) : QColor(Qt::white));
        THBX_SnippetDocument doc;
        LayOut(doc, index.data(Qt::UserRole).toString(), option.font, icons_);
        const QSize box = TextBox(doc);
        p->translate(option.rect.left() + kTextPad,
                     option.rect.top() + std::max(0, (option.rect.height() - box.height()) / 2));
        doc.drawContents(p, QRectF(QPointF(0, 0), QSizeF(option.rect.size())));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return index.data(Qt::SizeHintRole).isValid() ? index.data(Qt::SizeHintRole).toSize()
                                                      : QSize(option.rect.width(), kMinRowHeight);
    }

private:
    QList<QPixmap> icons_;
};

TCustomIniFile* UserIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

TDateTime Today() {
    return plat::DateOf(plat::Clock().Now());
}

// A whole year, month or today ends with the whole of its last day, at 23:59:59.136 as the calendar
// part's ranges do: the reports read the stop as a moment, so its midnight would leave the
// last day out. Dates shown without times are the same.
constexpr double kLastDayEnd = 0.99999;

QString NoFilterText() {
    return QStringLiteral("<IMG src=\"idx:0\" align=\"top\"> <b><font color=\"clred\">") +
           slang(46) + QStringLiteral("</font></b>");
}

} // namespace

// ---- selector

TDTSelector::TDTSelector(QWidget* panel, std::function<void()> dChange, bool dateOnly, bool hideRes)
    : QObject(panel), hide_Res(hideRes), Date_Only(dateOnly), p_baza(panel),
      dtChange(std::move(dChange)) {
    DDT.date_only = dateOnly;
    panel->setFixedSize(dateOnly ? 290 : 390, 20);
    auto* lay = new QHBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    hlabel = new THBX_HTMLabel(panel);
    hlabel->setStyleSheet(
        QStringLiteral("QTextBrowser { background: white; border: 1px solid black; }"));
    hlabel->SetImages(IconPixmaps());
    lay->addWidget(hlabel, 1);
    fbutton = THBX_VCLWidgets::CreateXIButton(panel, THBX_ButtonScheme::NeoSky, 30, 8, 0, 0, {});
    fbutton->setFixedHeight(20);
    connect(fbutton, &QPushButton::clicked, this, [this] { Popup(); });
}

void TDTSelector::Apply(int a) {
    c_idx = a;
    fActive = true;
    int year = 0, month = 0, day = 0;
    plat::DecodeDate(DTStart, year, month, day);
    const TDateTime now = plat::Clock().Now();
    int ny = 0, nm = 0, nd = 0;
    plat::DecodeDate(now, ny, nm, nd);
    auto wholeYear = [this](int y) {
        DTStart = plat::EncodeDate(y, 1, 1);
        DTStop = plat::EncodeDate(y, 12, 31) + kLastDayEnd;
    };
    auto wholeMonth = [this](int y, int m) {
        DTStart = plat::EncodeDate(y, m, 1);
        DTStop = plat::EncodeDate(y, m, myTime.Dni_w_miesiacu(m, y)) + kLastDayEnd;
    };
    QString text;
    if (a == 0) {
        wholeYear(ny);
        text = DtStTool.caption_rok(Date_Only);
    } else if (a == 1) {
        wholeMonth(ny, nm);
        text = DtStTool.caption_bmc(Date_Only);
    } else if (a == 2) {
        DTStart = Today();
        DTStop = DTStart + kLastDayEnd;
        text = DtStTool.caption_bweek(Date_Only);
    } else if (a >= 3 && a <= 14) {
        wholeMonth(year, a - 2);
        text = DtStTool.caption_mc(Date_Only, a - 2, DTStart);
    } else if (a == kFree) {
        if (DTStart == 0 || DTStop == 0)
            DTStart = DTStop = Today();
        if (HBX.D) {
            const bool ok = Date_Only ? HBX.D->GetDateZ(time_dilog_caption, DTStart, DTStop)
                                      : HBX.D->GetDateTimeZ(time_dilog_caption, DTStart, DTStop);
            if (ok) {
                DTStart = HBX.D->DT_Return.startdt;
                DTStop = HBX.D->DT_Return.stopdt;
            }
        }
        text = DtStTool.caption_dt(Date_Only, DTStart, DTStop);
    } else if (a == 16 || a == 17) {
        wholeYear(a == 16 ? ny - 1 : ny + 1);
        text = DtStTool.caption_roknp(Date_Only, a == 17, DTStart);
    } else if (a == kNoFilter) {
        fActive = false;
        text = NoFilterText();
    } else {
        text = QStringLiteral("Select time...");
    }
    hlabel->SetHTML(text);
    DDT.set_vDT_start(DTStart);
    DDT.set_vDT_stop(DTStop);
    hlabel->setToolTip(DDT.asString);
}

void TDTSelector::DTSave() {
    TCustomIniFile* ini = UserIni();
    if (ini_section.isEmpty() || !ini)
        return;
    ini->WriteString(ini_section, QStringLiteral("dtn_dtstart"), myTime.date_time_code(DTStart));
    ini->WriteString(ini_section, QStringLiteral("dtn_dtstop"), myTime.date_time_code(DTStop));
    ini->WriteInteger(ini_section, QStringLiteral("dtn_index"), c_idx);
}

bool TDTSelector::DTLoad() {
    if (ini_section.isEmpty())
        return false;
    TCustomIniFile* ini = UserIni();
    const QString now = myTime.date_time_code(plat::Clock().Now());
    const QString code =
        ini ? ini->ReadString(ini_section, QStringLiteral("dtn_dtstart"), now) : now;
    const int kind = ini ? ini->ReadInteger(ini_section, QStringLiteral("dtn_index"), 1) : 1;
    // A free range is the user's choice of one moment: it is not brought back.
    if (kind != kFree) {
        DTStart = DTStop = myTime.decode_date_time(code);
        Apply(kind);
    }
    return true;
}

QPoint TDTSelector::PopupPlace(const QRect& panelRect, int popupHeight, int workAreaHeight) {
    const int bottom = panelRect.top() + panelRect.height();
    int top = bottom;
    if (workAreaHeight - popupHeight - panelRect.height() < top)
        top = bottom - popupHeight - panelRect.height();
    return QPoint(panelRect.left(), top);
}

void TDTSelector::Popup() {
    THBX_D_DTSForm f(p_baza->window());
    f.Build(p_baza->width(), Date_Only, hide_Res, DTStart, DTStop);
    const QRect pr(p_baza->mapToGlobal(QPoint(0, 0)), p_baza->size());
    QScreen* s = p_baza->screen() ? p_baza->screen() : QGuiApplication::primaryScreen();
    const int wa = s ? s->availableGeometry().height() : 1080;
    f.move(PopupPlace(pr, f.height(), wa));
    f.exec();
    const int tag = f.Tag;
    if (tag > 0) {
        Apply(tag - 1);
        if (dtChange)
            dtChange();
    }
}

// ---- pop-up list

THBX_D_DTSForm::THBX_D_DTSForm(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), icons_(ListIcons()) {
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    resize(kWidth, kHeight);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lb1 = new QListWidget(this);
    lb1->setFrameShape(QFrame::NoFrame);
    lb1->setMouseTracking(true);
    lb1->setUniformItemSizes(true);
    lb1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lb1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lb1->setItemDelegate(new HtmlItemDelegate(lb1));
    lb1->setFont(ListFont());
    lay->addWidget(lb1);
    connect(lb1, &QListWidget::itemEntered, lb1,
            [this](QListWidgetItem* it) { lb1->setCurrentItem(it); });
    connect(lb1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { Choose(lb1->row(it)); });

    Timer1.setSingleShot(true);
    Timer1.setInterval(400);
    connect(&Timer1, &QTimer::timeout, this, [this] { blokada = false; });
    // The list is the application's pop-up: every press of the mouse or tap on the screen
    // comes to it, however short; another window taking the keyboard closes it too.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w != windowHandle())
            LeftBy();
    });
}

void THBX_D_DTSForm::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (!rect().contains(e->position().toPoint()))
        LeftBy();
}

void THBX_D_DTSForm::LeftBy() {
    if (!blokada && isVisible())
        CloseWith(0);
}

void THBX_D_DTSForm::Build(int fwidth, bool dateonly, bool hideRes, TDateTime dtStart,
                           TDateTime dtStop) {
    idx = 0;
    blokada = true;
    QStringList items = {DtStTool.caption_rok(dateonly), DtStTool.caption_bmc(dateonly),
                         DtStTool.caption_bweek(dateonly)};
    for (int m = 1; m <= 12; ++m)
        items << DtStTool.caption_mc(dateonly, m, dtStart);
    items << DtStTool.caption_dt(dateonly, dtStart, dtStop)
          << DtStTool.caption_roknp(dateonly, false, dtStart)
          << DtStTool.caption_roknp(dateonly, true, dtStart);
    if (!hideRes)
        items << NoFilterText();
    lb1->clear();
    // Every row as high as the tallest entry needs, at least the designed height; the form as
    // wide as the widest entry needs, at least as the panel and the designed width.
    int row = kMinRowHeight;
    int wide = std::max(fwidth, kWidth) - 2;
    for (const QString& s : items) {
        auto* it = new QListWidgetItem(lb1);
        it->setData(Qt::UserRole, s);
        const QSize box = EntryTextSize(lb1->count() - 1);
        row = std::max(row, box.height());
        wide = std::max(wide, box.width() + 2 * kTextPad);
    }
    for (int i = 0; i < lb1->count(); ++i)
        lb1->item(i)->setSizeHint(QSize(wide, row));
    const int design = hideRes ? kHeight - 20 : kHeight;
    resize(wide + 2, std::max(design, int(items.size()) * row + 2));
    Timer1.start();
}

QSize THBX_D_DTSForm::EntryTextSize(int i) const {
    if (i < 0 || i >= lb1->count())
        return {};
    THBX_SnippetDocument doc;
    LayOut(doc, lb1->item(i)->data(Qt::UserRole).toString(), lb1->font(), icons_);
    return TextBox(doc);
}

void THBX_D_DTSForm::Choose(int i) {
    blokada = true;
    CloseWith(i + 1);
}

void THBX_D_DTSForm::CloseWith(int tag) {
    Tag = tag;
    Timer1.stop();
    done(tag > 0 ? QDialog::Accepted : QDialog::Rejected);
}
