/*
 * Connects configuration values to Qt widgets through one small adapter per control kind, and
 * gives the editors helpers for grids, page lists, notes and the diagram picture. A row builds its
 * labels, its widget and the matching adapter. Configure then sets caption and limits, Show puts a
 * value in, Take reads it back, and a widget signal runs the changed callback. Configure has to
 * precede Show, since a spin box clamps to the range it has at that moment.
 */
#include "uK_tools_ui.h"

#include "QGridParams.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_Info_Graph.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>

namespace {

void Labels(TKBoundRow* row, const TSEditOBRec& r, const QString& caption) {
    row->caption->setText(caption);
    row->after->setText(r.acaptionv);
    row->after->setVisible(!r.acaptionv.isEmpty());
}

class TCheckAdapter : public TSEditControl {
public:
    TCheckAdapter(TKBoundRow* row, QCheckBox* w) : row_(row), w_(w) {
        // clicked comes from the user only, as setChecked does not emit it. Showing a value
        // therefore does not run changed, and code that loads values has to refresh dependent
        // displays itself.
        QObject::connect(w, &QCheckBox::clicked, [this] {
            if (changed)
                changed();
        });
    }
    void Configure(const TSEditOBRec&, const QString& caption) override {
        w_->setText(caption);
        w_->setMinimumWidth(8 * int(caption.size()));
        row_->caption->hide();
        row_->after->hide();
    }
    void Show(const TSEditValue& v) override { w_->setChecked(v.checked); }
    TSEditValue Take() const override {
        TSEditValue v;
        v.checked = w_->isChecked();
        return v;
    }

private:
    TKBoundRow* row_;
    QCheckBox* w_;
};

class TSpinAdapter : public TSEditControl {
public:
    TSpinAdapter(TKBoundRow* row, QSpinBox* w) : row_(row), w_(w) {
        // textChanged follows setValue as well as typing, so Show runs changed too when it alters
        // the number.
        QObject::connect(w, &QSpinBox::textChanged, [this] {
            if (changed)
                changed();
        });
    }
    void Configure(const TSEditOBRec& r, const QString& caption) override {
        Labels(row_, r, caption);
        // Until this call Qt's default range of 0 to 99 holds, and showing 250 would leave 99 in
        // the field.
        w_->setRange(r.se_min, r.se_max);
    }
    void Show(const TSEditValue& v) override { w_->setValue(v.number); }
    TSEditValue Take() const override {
        TSEditValue v;
        v.number = w_->value();
        // value() yields a number even when the field has been erased, so this flag is what tells
        // a blank from that number.
        v.empty = w_->cleanText().isEmpty();
        return v;
    }

private:
    TKBoundRow* row_;
    QSpinBox* w_;
};

// A float spin edit that holds a value to 15 decimals and shows the shortest text that reads
// back as that very value: 12.3 and not the 12.300000000000001 of fifteen digits, and an energy
// factor such as 1/3200 kWh per pulse whole (0.0003125). The text is written with a point and
// no exponent whatever the user's locale, as the configuration text writes it.
class TKFloatSpin : public QDoubleSpinBox {
public:
    explicit TKFloatSpin(QWidget* parent) : QDoubleSpinBox(parent) {
        setLocale(QLocale::c()); // floats are typed and shown with a point
        // The decimals round the held value and not just its text: Qt's default of 2 would turn
        // 0.0003125 into 0.
        setDecimals(kDecimals);
        setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.00000000000")) + 24);
    }
    // Qt calls this whenever it writes the value into the field, so no zeros are padded on to fill
    // the 15 decimals. A negative zero shows as plain 0.
    QString textFromValue(double v) const override {
        const QString t = K_FloatText(v);
        return t == QLatin1String("-0") ? QStringLiteral("0") : t;
    }

private:
    static constexpr int kDecimals = 15;
};

class TFSpinAdapter : public TSEditControl {
public:
    TFSpinAdapter(TKBoundRow* row, QDoubleSpinBox* w) : row_(row), w_(w) {
        QObject::connect(w, &QDoubleSpinBox::textChanged, [this] {
            if (changed)
                changed();
        });
    }
    void Configure(const TSEditOBRec& r, const QString& caption) override {
        Labels(row_, r, caption);
        w_->setRange(r.fse_min, r.fse_max);
    }
    void Show(const TSEditValue& v) override { w_->setValue(v.real); }
    TSEditValue Take() const override {
        TSEditValue v;
        v.real = w_->value();
        v.empty = w_->cleanText().isEmpty();
        return v;
    }

private:
    TKBoundRow* row_;
    QDoubleSpinBox* w_;
};

class TTextAdapter : public TSEditControl {
public:
    TTextAdapter(TKBoundRow* row, QLineEdit* w) : row_(row), w_(w) {
        // textEdited leaves out setText, so only the user's typing runs changed and Show stays
        // silent.
        QObject::connect(w, &QLineEdit::textEdited, [this] {
            if (changed)
                changed();
        });
    }
    void Configure(const TSEditOBRec& r, const QString& caption) override {
        Labels(row_, r, caption);
    }
    void Show(const TSEditValue& v) override { w_->setText(v.text); }
    TSEditValue Take() const override {
        TSEditValue v;
        v.text = w_->text();
        return v;
    }

private:
    TKBoundRow* row_;
    QLineEdit* w_;
};

class TComboAdapter : public TSEditControl {
public:
    TComboAdapter(TKBoundRow* row, QComboBox* w) : row_(row), w_(w) {
        QObject::connect(w, &QComboBox::currentIndexChanged, [this] {
            // Filling the list in Configure already moves the index from -1 to 0 and so emits the
            // signal, perhaps before a callback is set.
            if (changed)
                changed();
        });
    }
    void Configure(const TSEditOBRec& r, const QString& caption) override {
        Labels(row_, r, caption);
        row_->after->hide();
        w_->clear();
        w_->addItems(r.items);
        // The whole list opens without scrolling; the floor of 1 covers an empty list.
        w_->setMaxVisibleItems(std::max(1, int(r.items.size())));
    }
    void Show(const TSEditValue& v) override { w_->setCurrentIndex(v.index); }
    TSEditValue Take() const override {
        TSEditValue v;
        v.index = w_->currentIndex();
        return v;
    }

private:
    TKBoundRow* row_;
    QComboBox* w_;
};

} // namespace

// The row owns its labels and widget as Qt children and shares the adapter with whoever binds it.
// The adapter keeps plain pointers to row and widget, so it may be used only while the row exists.
TKBoundRow::TKBoundRow(TSEditKind k, QWidget* parent) : QWidget(parent), kind(k) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    caption = new QLabel(this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setMinimumWidth(260);
    after = new QLabel(this);
    QFont f = after->font();
    f.setPointSizeF(std::max(1.0, f.pointSizeF() - 1));
    after->setFont(f);
    switch (kind) {
    case TSEditKind::Check: {
        auto* w = new QCheckBox(this);
        control = w;
        adapter = std::make_shared<TCheckAdapter>(this, w);
        break;
    }
    case TSEditKind::Spin: {
        auto* w = new QSpinBox(this);
        control = w;
        adapter = std::make_shared<TSpinAdapter>(this, w);
        break;
    }
    case TSEditKind::FSpin: {
        auto* w = new TKFloatSpin(this);
        control = w;
        adapter = std::make_shared<TFSpinAdapter>(this, w);
        break;
    }
    case TSEditKind::Text: {
        auto* w = new QLineEdit(this);
        control = w;
        adapter = std::make_shared<TTextAdapter>(this, w);
        break;
    }
    case TSEditKind::Combo:
    // None gets a combo box as well, so control is set for each kind listed here, which K_MakeRow
    // relies on.
    case TSEditKind::None: {
        auto* w = new QComboBox(this);
        control = w;
        adapter = std::make_shared<TComboAdapter>(this, w);
        break;
    }
    }
    // This order fixes the layout indexes: caption 0, control 1, measure 2, stretch 3. The model
    // editor inserts its buttons by these numbers.
    lay->addWidget(caption);
    lay->addWidget(control);
    lay->addWidget(after);
    lay->addStretch(1);
}

TKBoundRow* K_MakeRow(const TModelKey& k, QWidget* parent) {
    auto* row = new TKBoundRow(k.kind, parent);
    // Row and control share the key as object name; findChild tells them apart by the requested
    // type.
    row->setObjectName(k.key);
    row->control->setObjectName(k.key);
    return row;
}

void K_SetSRGrid(TQGridParams* sgsr) {
    sgsr->GP_ClearGrid();
    QStringList& l = sgsr->GP_Set.cbList[1];
    // Index 0 stands for no pattern, so the pattern of a code sits at index code + 1.
    l << QStringLiteral("n.o.");
    for (int code = 0; code < 16; ++code) {
        // Bit 0 is written first, on the left: code 5 has bits 0 and 2 set and gives X_X_ with a 5
        // behind it, at index 6.
        QString p;
        for (int bit = 0; bit < 4; ++bit)
            p += (code & (1 << bit)) ? QLatin1Char('X') : QLatin1Char('_');
        l << p + QStringLiteral("  ") + QString::number(code);
    }
    sgsr->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("ID"),
                                     QStringLiteral("Status "), QStringLiteral("Status bazowy"),
                                     QStringLiteral(".."), QStringLiteral(".."),
                                     QStringLiteral("ABCD")});
}

void K_SetKBGrid(QTableWidget* grid) {
    grid->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("ID"),
                                     QStringLiteral("Kategoria braku "), QStringLiteral(".."),
                                     QStringLiteral("..")});
}

// Row n of the list shows page n of the stack, so captions and pages must come in the same order.
void K_SetPageControl(QListWidget* list, QStackedWidget* pages, const QStringList& captions) {
    list->clear();
    list->addItems(captions);
    QObject::connect(list, &QListWidget::currentRowChanged, pages,
                     &QStackedWidget::setCurrentIndex);
    list->setCurrentRow(0);
    // Set directly as well, since currentRowChanged is silent when the row was already 0.
    pages->setCurrentIndex(0);
}

void K_SetNote(THBX_HTMLabel* l, const QString& txt) {
    if (txt.isEmpty()) {
        l->hide();
        return;
    }
    l->setStyleSheet(QStringLiteral("background-color: #FFFF80;"));
    // No scroll bars are needed because the label is sized to its text, which must be set before
    // AutoSize measures it.
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->SetHTML(txt);
    // A note shows whole, however many lines it has.
    l->AutoSize();
    l->show();
}

// The kind of the bound control picks the field to read. A text key and an unbound key both give
// 0, so a caller cannot tell them from a true zero.
double K_KeyValue(const TSetsEditOB& ob, const QString& key) {
    const int s = ob.SlotOf(key);
    if (s < 0)
        return 0;
    const TSEditValue v = ob.Value(s);
    switch (TSEditKind(ob.T[size_t(s)].mode)) {
    case TSEditKind::Check:
        return v.checked ? 1 : 0;
    case TSEditKind::Spin:
        return v.number;
    case TSEditKind::Combo:
        return v.index;
    case TSEditKind::FSpin:
        return v.real;
    default:
        return 0;
    }
}

QString K_KeyText(const TSetsEditOB& ob, const QString& key) {
    const int s = ob.SlotOf(key);
    return s < 0 ? QString() : ob.Value(s).text;
}

namespace {
// The diagram of a model alone in one column.
constexpr int kDiagramWidth = 300;
constexpr int kDiagramHeight = 620;
} // namespace

QLabel* K_DiagramPicture(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image_cfg"));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The frame is added on both sides so the image keeps its full 300 pixels: with a frame of 1
    // the label is 302 wide.
    l->setFixedWidth(kDiagramWidth + 2 * l->frameWidth());
    l->setMinimumHeight(kDiagramHeight + 2 * l->frameWidth());
    return l;
}

void K_ShowDiagram(TMES_Info_Graph& g, QImage& map, QLabel* picture, bool activ) {
    // Each direction takes the larger of column and drawing: a 340 by 500 drawing gives a 340 by
    // 620 image. The size is worked out anew on each call, so the picture narrows again after a
    // wide drawing.
    const QSize size = QSize(kDiagramWidth, kDiagramHeight).expandedTo(g.SVDrawSize(activ));
    map = QImage(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is painted before the drawing.
    map.fill(Qt::white);
    g.SVDraw(map, activ);
    picture->setPixmap(QPixmap::fromImage(map));
    // A diagram wider or longer than the column (a long break name) widens its picture.
    const int frame = 2 * picture->frameWidth();
    picture->setFixedWidth(size.width() + frame);
    picture->setMinimumHeight(size.height() + frame);
    picture->resize(picture->size().expandedTo(picture->minimumSize()));
}

void K_SaveFailed(const QString& error) {
    // The message is HTML, so the error is escaped; an angle bracket in it would otherwise start a
    // tag.
    HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                   error.toHtmlEscaped());
}
