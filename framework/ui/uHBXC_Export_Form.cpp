/*
 * Shows an exporter's rows in a preview grid, lets the user tick columns and sends the result to a
 * file or the clipboard. BuildForm fills grid_ from the exporter and the widgets from grid_; the
 * ticks in lp1 then hide preview columns and decide what Table() cuts out for Output. The ticks
 * come from the user's settings when the column list is filled and go back there when the dialog
 * ends. The exporter is held by reference, so it must outlive the window.
 */
#include "uHBXC_Export_Form.h"

#include "platform/inifile.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

TIniFile* Settings() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

QString Tr(const char* text) {
    return slangf(QString::fromUtf8(text));
}

} // namespace

THBXC_Export_Form::THBXC_Export_Form(THBX_Exporter& exporter, QWidget* parent)
    : QDialog(parent), e_(exporter) {
    setObjectName(QStringLiteral("THBXC_Export_Form"));
    resize(1031, 637);
    // The top strip holds the outputs on one line and their options on the next, so the
    // window keeps its own 1031 x 637 with every control shown.
    auto* top = new QWidget(this);
    top->setFixedHeight(53);
    auto* tv = new QVBoxLayout(top);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    auto* tl = new QHBoxLayout;
    auto* ol = new QHBoxLayout;
    tv->addLayout(tl);
    tv->addLayout(ol);
    tl->addWidget(new QLabel(Tr("Zapisz do^L149"), top));
    // The empty entry 0 lets the button number index both captions and XiButton, and the same
    // number picks the case in Output: 2 is the CSV file in all three places.
    const char* captions[] = {"",
                              "pliku Excela^L116",
                              "pliku CSV^L117",
                              "pliku HTML^L119",
                              "Schowka^L120",
                              "Schowka jako HTML^L121",
                              "pliku XML^L118"};
    for (int i = 1; i <= 6; ++i) {
        XiButton[size_t(i)] = new QPushButton(Tr(captions[i]), top);
        XiButton[size_t(i)]->setObjectName(QStringLiteral("XiButton%1").arg(i));
        connect(XiButton[size_t(i)], &QPushButton::clicked, this, [this, i] { Output(i); });
        tl->addWidget(XiButton[size_t(i)]);
    }
    tl->addStretch(1);
    CheckBox1 = new QCheckBox(QStringLiteral("Z nagłówkiem"), top);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(Tr("Przecinek jako separator ^L122"), top);
    CheckBox2->setToolTip(QStringLiteral("Przecinek jako separator dziesiętny"));
    Label2 = new QLabel(Tr("Format czasu^L123"), top);
    ComboBox1 = new QComboBox(top);
    // Filled before its signal is connected below. Adding the first item changes the current
    // index, and a connected BuildForm would then run while lp1 and sg1 are still null.
    ComboBox1->addItems(HBXC_ExportTimeFormats());
    ol->addWidget(CheckBox1);
    ol->addWidget(CheckBox2);
    ol->addWidget(Label2);
    ol->addWidget(ComboBox1);
    ol->addStretch(1);
    lp1 = new QListWidget(this);
    lp1->setFixedWidth(145);
    sg1 = new QTableWidget(this);
    sg1->verticalHeader()->setVisible(false);
    sg1->verticalHeader()->setDefaultSectionSize(18);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* body = new QHBoxLayout;
    body->addWidget(lp1);
    body->addWidget(sg1, 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(top);
    l->addLayout(body, 1);
    connect(lp1, &QListWidget::itemChanged, this, [this] { ColumnsFromChoice(); });
    connect(CheckBox2, &QCheckBox::clicked, this, &THBXC_Export_Form::BuildForm);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &THBXC_Export_Form::BuildForm);
    AskFile = [this](const QString& suffix, const QString& filter) {
        return QFileDialog::getSaveFileName(this, windowTitle(), QStringLiteral("export.") + suffix,
                                            filter);
    };
}

// first_ turns true at the first show, so a later show keeps the grid as it is. Waiting for the
// show lets the exporter's title and time selector be set after construction.
void THBXC_Export_Form::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    if (first_)
        return;
    first_ = true;
    Label2->setVisible(e_.show_time_selector);
    ComboBox1->setVisible(e_.show_time_selector);
    BuildForm();
}

void THBXC_Export_Form::BuildForm() {
    setWindowTitle(e_.w_name);
    grid_ = HBXC_BuildExportTable(e_, CheckBox2->isChecked(), ComboBox1->currentIndex());
    const TExportTable& t = grid_;
    // Compared before the list is touched. A new separator or time format leaves the column count
    // alone, so the user's ticks survive the rebuild; the first build, or a different count, takes
    // them from the settings.
    const bool refill = lp1->count() != t.header.size();
    sg1->clear();
    sg1->setColumnCount(int(t.header.size()));
    sg1->setRowCount(int(t.rows.size()));
    sg1->setHorizontalHeaderLabels(t.header);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (size_t c = 0; c < t.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(t.rows[r][c].text);
            if (t.rows[r][c].kind != TExportCell::Text)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sg1->setItem(int(r), int(c), item);
        }
    sg1->resizeColumnsToContents();
    if (refill) {
        // Without the blocker the flag and tick changes would call ColumnsFromChoice on a
        // half-filled list; the call at the end of BuildForm applies them in one go.
        QSignalBlocker block(lp1);
        lp1->clear();
        TIniFile* ini = Settings();
        for (int i = 0; i < t.header.size(); ++i) {
            auto* item = new QListWidgetItem(t.header[i], lp1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Ticks are keyed by position from zero, so the third column is read from expf2
            // whatever its header says. With no saved value, no key or no settings file the column
            // starts ticked.
            const bool on = e_.w_iiKey.isEmpty() || !ini ||
                            ini->ReadBool(e_.w_iiKey, QStringLiteral("expf%1").arg(i), true);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    ColumnsFromChoice();
}

// Hides columns rather than removing them, so list row i, grid column i and grid_ column i stay
// the same column and ticking one again needs no rebuild.
void THBXC_Export_Form::ColumnsFromChoice() {
    for (int i = 0; i < lp1->count(); ++i)
        sg1->setColumnHidden(i, lp1->item(i)->checkState() != Qt::Checked);
}

// keep holds the ticked column numbers in order. With four columns and the second unticked it is
// 0, 2, 3; a row of just three cells then gives its cells 0 and 2 and an empty cell for 3, so
// output rows stay as wide as the header.
TExportTable THBXC_Export_Form::Table() const {
    std::vector<qsizetype> keep;
    for (qsizetype i = 0; i < grid_.header.size(); ++i)
        if (i < lp1->count() && lp1->item(int(i))->checkState() == Qt::Checked)
            keep.push_back(i);
    TExportTable t;
    for (qsizetype i : keep)
        t.header.append(grid_.header.at(i));
    t.rows.reserve(grid_.rows.size());
    for (const std::vector<TExportCell>& row : grid_.rows) {
        std::vector<TExportCell>& out = t.rows.emplace_back();
        out.reserve(keep.size());
        for (qsizetype i : keep)
            out.push_back(size_t(i) < row.size() ? row[size_t(i)] : TExportCell());
    }
    return t;
}

// The table is cut before a dialog opens. The header box reaches the xlsx and CSV outputs; the
// other four do not take it. An empty path from AskFile ends the output without a message.
void THBXC_Export_Form::Output(int nr) {
    const TExportTable t = Table();
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    switch (nr) {
    case 1: {
        const QString path =
            AskFile(QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx)"));
        if (path.isEmpty())
            return;
        if (QFile::exists(path) &&
            !HBX.D->YesNo(
                QStringLiteral("Plik  %1 istnieje ! Zapisać  ?").arg(path.toHtmlEscaped())))
            return;
        QString error;
        if (!HBXC_ExportXlsx(t, path, CheckBox1->isChecked(), &error))
            HBX.D->OK_Stop(HBX.LANG->fraza(135));
        break;
    }
    case 2: {
        const QString path = AskFile(QStringLiteral("csv"), QStringLiteral("plik CSV (*.csv)"));
        if (!path.isEmpty() && !write(path, HBXC_ExportCsv(t, CheckBox1->isChecked())))
            HBX.D->OK_Stop(HBX.LANG->fraza(135));
        break;
    }
    case 3: {
        const QString path = AskFile(QStringLiteral("html"), QStringLiteral("plik html (*.html)"));
        if (!path.isEmpty() && !write(path, HBXC_ExportHtml(t, windowTitle()).toUtf8()))
            HBX.D->OK_Stop(QStringLiteral("błąd!  "));
        break;
    }
    case 4:
        QGuiApplication::clipboard()->setText(HBXC_ExportText(t));
        break;
    case 5: {
        // Both forms are offered, so a program that takes no HTML still gets plain text. The
        // clipboard takes ownership of mime, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(HBXC_ExportHtml(t, windowTitle()));
        mime->setText(HBXC_ExportText(t));
        QGuiApplication::clipboard()->setMimeData(mime);
        break;
    }
    case 6: {
        const QString path = AskFile(QStringLiteral("xml"), QStringLiteral("plik XML (*.xml)"));
        if (!path.isEmpty() &&
            !write(path, HBXC_ExportXml(t, windowTitle(), QStringLiteral("X11"))))
            HBX.D->OK_Stop(HBX.LANG->fraza(135));
        break;
    }
    default:
        break;
    }
}

// Uses the same section and position keys as BuildForm, so the two must change together.
void THBXC_Export_Form::SaveChoice() {
    TIniFile* ini = Settings();
    if (e_.w_iiKey.isEmpty() || !ini)
        return;
    for (int i = 0; i < lp1->count(); ++i)
        ini->WriteBool(e_.w_iiKey, QStringLiteral("expf%1").arg(i),
                       lp1->item(i)->checkState() == Qt::Checked);
    ini->UpdateFile();
}

// Accepting, rejecting and the close button all end a QDialog through done, so the ticks are kept
// however the window is closed.
void THBXC_Export_Form::done(int r) {
    SaveChoice();
    QDialog::done(r);
}

void HBXC_InstallExportWindow() {
    THBX_Exporter::InstallWindow([](THBX_Exporter& e) {
        THBXC_Export_Form form(e);
        form.exec();
    });
}
