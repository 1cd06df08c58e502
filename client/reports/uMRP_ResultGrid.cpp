/*
 * Holds export results in a table widget and writes its visible part to a file or the clipboard.
 * SetCell stores each cell's kind and number beside its text, and Table later rebuilds export
 * cells from them, leaving out hidden columns and empty rows. The save bar takes such a table on
 * each click, asks for a file name where one is needed and hands the bytes to writers that replace
 * the target only when the new content is complete. Small helpers for phrases, the title bar and
 * the OK and cancel buttons serve the windows around the grid.
 */
#include "uMRP_ResultGrid.h"

#include "thbx_titlebar.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMimeData>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

Q_LOGGING_CATEGORY(lcSave, "vintu.reports.save")

namespace {

// Item data slots for a cell's kind and number. SetCell writes them and Table reads them back, so
// both must use the same roles.
constexpr int kKindRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;

const char* const kInUse = "Nie można zapisać pliku - prawdopodobnie jest używany przez inny "
                           "program !  ";

} // namespace

// The fallback has to be UTF-8, as the Polish texts in this source are. It is also used when no
// language object exists.
QString MRP_Phrase(int nr, const char* fallback) {
    const QString p = HBX.LANG ? HBX.LANG->fraza(nr) : QString();
    return p.isEmpty() ? QString::fromUtf8(fallback) : p;
}

// Call it before other content goes into lay, since the panel is appended and has to come first to
// sit on top. The zero margins let it reach the window's edges.
THBX_TitleBar* MRP_TitleBar(QDialog* w, QVBoxLayout* lay, const QString& title,
                            const QString& key) {
    lay->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(w);
    panel->setObjectName(QStringLiteral("Panel_titlebar"));
    panel->setFixedHeight(THBX_TitleBar::kHeight);
    lay->addWidget(panel);
    auto* bar = new THBX_TitleBar(w, panel, title, key);
    bar->use_tray = false;
    bar->use_menu = false;
    bar->Make();
    // The first activation restores the placement and drops the frame, before the window shows.
    bar->AfterActive();
    return bar;
}

// The buttons belong to parent, and the returned layout has no owner until the caller adds it to
// another. No signal is connected here; the caller does that through ok and cancel.
QHBoxLayout* MRP_OkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
    auto* bar = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("Button_ok"));
    cancel = new QPushButton(QStringLiteral("Anuluj"), parent);
    cancel->setObjectName(QStringLiteral("Button_anuluj"));
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    return bar;
}

// The headers are hidden because row 0 carries the captions. Editing is off: a typed text would no
// longer agree with the number stored beside it.
TMRP_ResultGrid::TMRP_ResultGrid(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("sg1"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TMRP_ResultGrid::Reset(int cols, int rows) {
    clearContents();
    setColumnCount(cols);
    setRowCount(rows);
    // Hidden columns stay hidden when only the contents are cleared, so a choice made for an
    // earlier result would carry over to this one.
    for (int c = 0; c < cols; ++c)
        setColumnHidden(c, false);
}

// Writing outside the current size grows the grid. setItem takes ownership of the new item and
// deletes the one it replaces.
void TMRP_ResultGrid::SetCell(int col, int row, const TExportCell& cell) {
    if (col >= columnCount())
        setColumnCount(col + 1);
    if (row >= rowCount())
        setRowCount(row + 1);
    auto* it = new QTableWidgetItem(cell.text);
    it->setData(kKindRole, int(cell.kind));
    it->setData(kValueRole, cell.value);
    if (cell.kind != TExportCell::Text)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (row == 0) {
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
    }
    setItem(row, col, it);
}

// Call it after the cells are filled, as the widths come from the contents. A column fitted to 60
// with padding 4 ends at 64.
void TMRP_ResultGrid::AutoSize(int padding) {
    resizeColumnsToContents();
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, columnWidth(c) + padding);
}

// Entry n of the list stands for column n, which ApplyChecks relies on, so the captions must come
// in column order. Every entry starts checked, which fits the state after Reset.
void TMRP_ResultGrid::SetColumns(const QStringList& captions) {
    if (!lp1)
        return;
    lp1->clear();
    for (const QString& c : captions) {
        auto* it = new QListWidgetItem(c, lp1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
}

// Events are processed even without a label. User actions can run inside this call, so a long loop
// has to ask Stopped after it.
void TMRP_ResultGrid::Progress(const QString& text) {
    if (label_state)
        label_state->setText(text);
    TFIBReportRead::ProcessEvents();
}

void TMRP_ResultGrid::ApplyChecks() {
    if (!lp1)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const QListWidgetItem* it = lp1->item(c);
        // A column with no entry in the list stays visible.
        setColumnHidden(c, it && it->checkState() != Qt::Checked);
    }
}

// With column 1 of four hidden, shown is {0, 2, 3}; the header and each row then have three cells
// in that order.
TExportTable TMRP_ResultGrid::Table() const {
    TExportTable t;
    std::vector<int> shown;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c)) {
            shown.push_back(c);
            const QTableWidgetItem* h = item(0, c);
            t.header << (h ? h->text() : QString());
        }
    // A row counts as filled when at least one shown column has an item, even one with empty text.
    // A gap in such a row becomes a default cell, which keeps the later cells under their
    // captions. Rows reserved by Reset but never written are dropped.
    for (int r = 1; r < rowCount(); ++r) {
        std::vector<TExportCell> row;
        bool any = false;
        for (int c : shown) {
            TExportCell cell;
            if (const QTableWidgetItem* it = item(r, c)) {
                any = true;
                cell.text = it->text();
                cell.kind = TExportCell::Kind(it->data(kKindRole).toInt());
                cell.value = it->data(kValueRole).toDouble();
            }
            row.push_back(cell);
        }
        if (any)
            t.rows.push_back(std::move(row));
    }
    return t;
}

// A short write counts as a failure. Without a commit the save file drops its temporary content,
// and the old file stays.
bool MRP_WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

// The exporter writes under a temporary name, and a failure on the way removes that file and
// leaves the target as it was.
bool MRP_WriteXlsx(const TExportTable& t, const QString& path, bool withHeader, QString* error) {
    const QFileInfo target(path);
    QString tmp;
    {
        // The name is made in the target's own directory because a rename can't cross file
        // systems. At the end of the block the probe deletes its file, and the free name goes to
        // the exporter.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        if (!probe.open()) {
            if (error)
                *error = probe.errorString();
            return false;
        }
        tmp = probe.fileName();
    }
    if (!HBXC_ExportXlsx(t, tmp, withHeader, error)) {
        QFile::remove(tmp);
        return false;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tmp).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("cannot replace ") + path;
        return false;
    }
    return true;
}

// The tags 1..5 tie a button to its branch in Save and to its place in buttons; slot 0 stays null.
// The header check box is put right behind the Excel button.
TMRP_SaveBar::TMRP_SaveBar(QWidget* parent, TMRP_ResultGrid* g, QString t)
    : QWidget(parent), grid(g), title(std::move(t)) {
    setObjectName(QStringLiteral("Panel_save"));
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(new QLabel(MRP_Phrase(149, "Zapisz do"), this));
    const struct {
        int tag;
        int phrase;
        const char* text;
    } defs[] = {{1, 116, "pliku Excel"},
                {2, 117, "pliku CSV"},
                {3, 119, "pliku HTML"},
                {4, 120, "schowka "},
                {5, 121, "schowka jako HTML"}};
    for (const auto& d : defs) {
        auto* b = new QPushButton(MRP_Phrase(d.phrase, d.text), this);
        b->setObjectName(QStringLiteral("XiButton_save%1").arg(d.tag));
        // The tag is captured by value, as d is gone when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, tag = d.tag] { Save(tag); });
        buttons[size_t(d.tag)] = b;
        lay->addWidget(b);
        if (d.tag == 1) {
            cbHeader = new QCheckBox(QStringLiteral("Z nagłówkiem"), this);
            cbHeader->setObjectName(QStringLiteral("cbHeader"));
            cbHeader->setChecked(true);
            lay->addWidget(cbHeader);
        }
    }
    lay->addStretch(1);
    // Can be replaced to supply a name without a dialog. The dialog's own overwrite question is
    // off because Save asks that for Excel files.
    AskFile = [this](const QString& suffix, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, QStringLiteral("export.") + suffix, filter,
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
}

void TMRP_SaveBar::SetBusy(bool busy) {
    for (QPushButton* b : buttons)
        if (b)
            b->setEnabled(!busy);
}

void TMRP_SaveBar::Save(int tag) {
    if (!grid)
        return;
    // Taken before the dialog opens, so the export shows the grid as it was at the click.
    const TExportTable t = grid->Table();
    const bool header = cbHeader->isChecked();
    if (tag == 4 || tag == 5) {
        auto* mime = new QMimeData;
        mime->setText(HBXC_ExportText(t));
        // Plain text is set in both cases, so with tag 5 a program that takes no HTML can still
        // paste the text. The clipboard becomes the owner of mime.
        if (tag == 5)
            mime->setHtml(HBXC_ExportHtml(t, title));
        QGuiApplication::clipboard()->setMimeData(mime);
        return;
    }
    static const struct {
        const char* suffix;
        const char* filter;
    } kinds[] = {{"xlsx", "Excel files (*.xlsx)"},
                 {"csv", "plik CSV (*.csv)"},
                 {"html", "plik html (*.html)"}};
    if (tag < 1 || tag > 3)
        return;
    // Tags start at 1 and the table at 0: tag 2 picks kinds[1], the CSV entry.
    const auto& k = kinds[tag - 1];
    QString path = AskFile ? AskFile(QLatin1String(k.suffix), QLatin1String(k.filter)) : QString();
    if (path.isEmpty())
        return;
    // "raport" saved as CSV becomes "raport.csv", while "raport.txt" keeps its suffix. It is done
    // before the existence test, which then looks at the name really written.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + QLatin1String(k.suffix);
    if (tag == 1 && QFileInfo::exists(path) && HBX.D &&
        !HBX.D->YesNo(QStringLiteral("Plik  %1 istnieje ! Zapisać  ?").arg(path.toHtmlEscaped())))
        return;
    QString error;
    bool ok = false;
    switch (tag) {
    case 1:
        ok = MRP_WriteXlsx(t, path, header, &error);
        break;
    case 2:
        ok = MRP_WriteFile(path, HBXC_ExportCsv(t, header), &error);
        break;
    default:
        ok = MRP_WriteFile(path, HBXC_ExportHtml(t, title).toUtf8(), &error);
    }
    if (ok)
        return;
    // The log gets the path and the technical reason; the user sees a fixed message.
    qCWarning(lcSave).noquote() << "export not written:" << path << error;
    if (HBX.D)
        HBX.D->OK_Stop(tag == 3 ? QStringLiteral("błąd!  ") : QString::fromUtf8(kInUse));
}
