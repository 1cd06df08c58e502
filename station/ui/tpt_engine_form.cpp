/*
 * Shows the state of the CSV console and starts test writes of its files. The pages are built
 * once; after the first show a 300 ms timer runs Refresh, which polls the engine's counters,
 * import stage and month report. Table row numbers tie the window together: ModelOfRow turns a row
 * into the engine's file model, and the list, the preview and the test button all go through it.
 * Clicking a row stores it in selected_row, which showPreview and TestWrite read later. Models are
 * looked up again at each use, so the window works before the engine has created its data.
 */
#include "tpt_engine_form.h"

#include "thbx_frozencells.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uPI_engine.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Makes the item on first use, read-only, and hands it to the table, which owns it from then on.
// Text is set just when it differs, so the 300 ms refresh does not cause needless change signals
// and repaints.
void SetCell(QTableWidget* g, int r, int c, const QString& text) {
    QTableWidgetItem* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        g->setItem(r, c, it);
    }
    if (it->text() != text)
        it->setText(text);
}

QString TimeText(double dt) {
    // Zero stands for no time yet and gives an empty cell instead of a clock time.
    if (dt == 0)
        return QString();
    return plat::ToQDateTime(dt).toString(QStringLiteral("hh:mm:ss"));
}

// Splits one line into fields. With ; and " the line a;"b;""c""";d gives three fields: a, then
// b;"c", then d. A delimiter inside quotes is plain text. An empty line gives one empty field, and
// a quote left open runs to the end of the line.
QStringList SplitCsv(const QString& line, QChar delimiter, QChar quote) {
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (inQuote) {
            // A doubled quote must be tested before a single one, or the first of the pair would
            // end the quoted part. The extra ++i skips the second of the pair.
            if (ch == quote && i + 1 < line.size() && line[i + 1] == quote)
                cur += quote, ++i;
            else if (ch == quote)
                inQuote = false;
            else
                cur += ch;
        } else if (ch == quote) {
            inQuote = true;
        } else if (ch == delimiter) {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last field has no delimiter after it, so it is added here; a line that ends with a
    // delimiter thus gets an empty last field.
    out << cur;
    return out;
}

// The console's texts are the framework's HTML snippets, their values in the columns of their
// indent marks.
constexpr int kHtmlWidth = 940;

THBX_HTMLabel* Html(QWidget* parent) {
    auto* l = new THBX_HTMLabel(parent);
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starts with no size, so a label without text takes no room in the layout.
    l->setFixedSize(0, 0);
    return l;
}

} // namespace

TPT_EngineForm::TPT_EngineForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Konsola CSV"));
    auto* root = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    root->addWidget(pages);

    // "Mikro raporty".
    auto* micro = new QWidget(pages);
    auto* ml = new QVBoxLayout(micro);
    // One row more than there are files: row 0 holds the column titles that FillList writes, so a
    // row's index is also its file number.
    sgi = new QTableWidget(kRows + 1, 8, micro);
    sgi->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgi->setSelectionMode(QAbstractItemView::SingleSelection);
    sgi->verticalHeader()->hide();
    sgi->horizontalHeader()->hide();
    ml->addWidget(sgi, 2);
    auto* info = new QHBoxLayout;
    Label_v1 = new QLabel(micro);
    Label_v2 = new QLabel(QStringLiteral("[csv]"), micro);
    Label_hi = new QLabel(QStringLiteral("Header dodany w podgladzie        "), micro);
    Label_hi->hide();
    Button_test = new QPushButton(QStringLiteral("TEST zapisu"), micro);
    // Stays disabled until SelectRow finds an enabled file behind the chosen row.
    Button_test->setEnabled(false);
    Button3 = new QPushButton(QStringLiteral("HeaderToClip"), micro);
    info->addWidget(Label_v1, 1);
    info->addWidget(Label_hi);
    info->addWidget(Label_v2);
    info->addWidget(Button_test);
    info->addWidget(Button3);
    ml->addLayout(info);
    sg_view = new QTableWidget(2, 2, micro);
    // Row 0 is the file's header line (or the one the preview adds).
    sg_view->horizontalHeader()->hide();
    sg_view->verticalHeader()->hide();
    THBX_FrozenCells::Freeze(sg_view, 1, 0);
    ml->addWidget(sg_view, 2);
    HTMLabel2 = Html(micro);
    ml->addWidget(HTMLabel2);
    auto* status = new QHBoxLayout;
    Panel_pinfo = new QLabel(micro);
    Panel_pinfo->hide();
    HTMLabel_timer = Html(micro);
    Label2 = new QLabel(micro);
    status->addWidget(Panel_pinfo);
    status->addWidget(HTMLabel_timer);
    status->addStretch(1);
    status->addWidget(Label2);
    ml->addLayout(status);
    pages->addTab(micro, QStringLiteral("Mikro raporty"));

    // "Sterowanie plikiem CMD".
    auto* cmd = new QWidget(pages);
    auto* cl = new QVBoxLayout(cmd);
    auto* ch = new QHBoxLayout;
    Label1 = new QLabel(cmd);
    Label_tmode = new QLabel(cmd);
    Label_tmode->setTextFormat(Qt::RichText);
    Button_next = new QPushButton(QStringLiteral("Dalej...."), cmd);
    Button4 = new QPushButton(QStringLiteral("kolumny do schowka"), cmd);
    ch->addWidget(Label1, 1);
    ch->addWidget(Label_tmode, 1);
    ch->addWidget(Button_next);
    ch->addWidget(Button4);
    cl->addLayout(ch);
    sg_tsk = new QTableWidget(cmd);
    Memo_log_task = new QPlainTextEdit(cmd);
    Memo_log_task->setReadOnly(true);
    cl->addWidget(sg_tsk, 2);
    cl->addWidget(Memo_log_task, 1);
    pages->addTab(cmd, QStringLiteral("Sterowanie plikiem CMD"));

    // "Globale ustawienia,  plik ini".
    auto* glob = new QWidget(pages);
    auto* gl = new QVBoxLayout(glob);
    HTMLabel_ginfo = Html(glob);
    gl->addWidget(HTMLabel_ginfo);
    Panel8 = new QWidget(glob);
    // Needed for the yellow background that the settings editor sets on this panel after a save.
    Panel8->setAutoFillBackground(true);
    auto* p8 = new QHBoxLayout(Panel8);
    Button2 = new QPushButton(QStringLiteral("Edytuj plik  csv_set.ini"), Panel8);
    Button5 = new QPushButton(QStringLiteral("testuj foldery"), Panel8);
    p8->addWidget(Button2);
    p8->addWidget(Button5);
    p8->addStretch(1);
    gl->addWidget(Panel8);
    AdvMemo1 = new QPlainTextEdit(glob);
    AdvMemo1->setReadOnly(true);
    gl->addWidget(AdvMemo1, 1);
    pages->addTab(glob, QStringLiteral("Globale ustawienia,  plik ini"));

    connect(sgi, &QTableWidget::cellClicked, this, [this](int r, int) { SelectRow(r); });
    connect(sg_view, &QTableWidget::cellClicked, this, [this](int, int c) {
        Label_v2->setText(QStringLiteral("column nr ") + QString::number(c));
    });
    connect(Button_test, &QPushButton::clicked, this, &TPT_EngineForm::TestWrite);
    // The model is looked up at the click, not when the row was selected, so no pointer is kept
    // while the engine may change.
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (TPi_csv_model* m = ModelOfRow(selected_row))
            if (QClipboard* c = QGuiApplication::clipboard())
                c->setText(m->headerLine());
    });
    connect(Button_next, &QPushButton::clicked, this, [] { PT_Engine.next(); });
    connect(Button4, &QPushButton::clicked, this, [] {
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(TPi_csv_cmd::kFieldsHeader);
    });
    connect(Button5, &QPushButton::clicked, this,
            [] { HBX.D->OK_Info(Pi_csv_model_set.path_test()); });
    // Edits the settings file as text. A missing file opens as empty text, and saving then creates
    // it. The running console is not told of the change; as the dialog says, it takes effect after
    // a restart.
    connect(Button2, &QPushButton::clicked, this, [this] {
        QFile f(iniPath());
        QString text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
        // Closed before the dialog and the save, because on Windows an open handle can stop the
        // file from being replaced.
        f.close();
        const QString edited = HBX.D->StringListEdit(
            QStringLiteral("Uwaga zmiany zostaną zatwierdzone po ponownym uruchomieniu stacji"),
            text, true, 800, 600);
        // A null result or unchanged text writes nothing. The test is isNull and not isEmpty, so a
        // text the user has emptied can still be saved.
        if (edited.isNull() || edited == text)
            return;
        // Replaced whole, so a failed write leaves the old settings in place.
        QSaveFile out(iniPath());
        if (!out.open(QIODevice::WriteOnly) || out.write(edited.toUtf8()) < 0 || !out.commit()) {
            HBX.D->OK_Warning(QStringLiteral("Nie można zapisać pliku csv_set.ini"));
            return;
        }
        AdvMemo1->setPlainText(edited);
        // The yellow panel stays as a reminder that the file on disk is newer than the settings in
        // use.
        QPalette p = Panel8->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        Panel8->setPalette(p);
    });
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &TPT_EngineForm::Refresh);
    resize(1000, 700);
}

QString TPT_EngineForm::iniPath() const {
    // The name is joined on directly, so the folder must end with a path separator.
    return HBX_ProgramPlace().folder + QStringLiteral("csv_set.ini");
}

// Row 3 is csv_crr[2] and row 11 is csv_crr_list[2]. Row 0, with the titles, and rows past 22 give
// null. The pivot files have their own owner, so rows 20 to 22 can be null while the others exist.
// TestWrite repeats this numbering, so a row moved here must be moved there too.
TPi_csv_model* TPT_EngineForm::ModelOfRow(int row) {
    TPi_csv_data* d = PT_Engine.DAT.get();
    TPi_Pivot* p = PT_Engine.Pivotcsv.get();
    if (!d)
        return nullptr;
    if (row >= 1 && row <= 8)
        return d->csv_crr[size_t(row - 1)].get();
    if (row >= 9 && row <= 12)
        return d->csv_crr_list[size_t(row - 9)].get();
    switch (row) {
    case 13:
        return d->csv_cfg.get();
    case 14:
        return d->csv_task.get();
    case 15:
        return d->csv_task_ok.get();
    case 16:
        return d->csv_task_waiting.get();
    case 17:
        return d->csv_task_waiting_all.get();
    case 18:
        return d->csv_product.get();
    case 19:
        return d->csv_tools.get();
    case 20:
        return p ? p->csvPV.get() : nullptr;
    case 21:
        return p ? p->csvMC.get() : nullptr;
    case 22:
        return p ? p->csvEV.get() : nullptr;
    default:
        return nullptr;
    }
}

void TPT_EngineForm::FillList() {
    // Also empties the counter columns 5 to 7, which this method does not fill; Refresh has to run
    // afterwards to bring them back.
    sgi->clearContents();
    const QStringList head = {
        QString(), QStringLiteral("Plik"),  QStringLiteral("On/Off"), QStringLiteral("Trigg"),
        QString(), QStringLiteral("Count"), QStringLiteral("Error"),  QStringLiteral("Ost.")};
    for (int c = 0; c < head.size(); ++c)
        SetCell(sgi, 0, c, head[c]);
    for (int r = 1; r <= kRows; ++r) {
        const TPi_csv_model* m = ModelOfRow(r);
        // A row without a model stays blank but keeps its place, so the numbering does not shift.
        if (!m)
            continue;
        SetCell(sgi, r, 0, QString::number(m->mtype));
        SetCell(sgi, r, 1, m->filefilename);
        SetCell(sgi, r, 2, m->Enable ? QStringLiteral("ON") : QStringLiteral("Off"));
        // The item surely exists here, since the SetCell just before has made it.
        sgi->item(r, 2)->setBackground(m->Enable ? QColor(0xC4, 0xFF, 0xA4)
                                                 : QColor(0xEB, 0xEB, 0xEB));
        SetCell(sgi, r, 3, m->Enable ? m->trigger : QString());
    }
    HTMLabel_ginfo->SetHTMLSized(Pi_csv_model_set.html_info, kHtmlWidth);
    QFile f(iniPath());
    if (f.open(QIODevice::ReadOnly))
        AdvMemo1->setPlainText(QString::fromUtf8(f.readAll()));
    if (PT_Engine.CMD)
        Label_tmode->setText(PT_Engine.CMD->getcfg());
    // Becomes true once the engine has its data. Until then Refresh calls this method again on
    // each timeout, so a window opened too early fills itself later.
    filled_ = PT_Engine.DAT != nullptr;
}

void TPT_EngineForm::Refresh() {
    if (!filled_)
        FillList();
    // Polls the month report that TestWrite started. A pivot object that has gone counts as
    // finished, so the progress panel cannot stay up for good.
    if (pivot_busy_) {
        const TPi_Pivot* p = PT_Engine.Pivotcsv.get();
        if (p && p->Busy()) {
            Panel_pinfo->setText(p->Progress());
        } else {
            pivot_busy_ = false;
            Panel_pinfo->hide();
            // Outcomes are taken before the preview and the counter loop, so what they change in
            // the models shows in this same pass. The preview is of the row selected now, which
            // may differ from the one tested.
            PT_Engine.TakePivotOutcomes();
            showPreview();
        }
    }
    for (int r = 1; r <= kRows; ++r) {
        const TPi_csv_model* m = ModelOfRow(r);
        if (!m)
            continue;
        SetCell(sgi, r, 5, QString::number(m->count_save));
        SetCell(sgi, r, 6, QString::number(m->count_err_open));
        SetCell(sgi, r, 7, TimeText(m->time_last_save));
    }
    Label2->setText(QString::number(Pi_csv_model_set.count_save) + QStringLiteral("  ") +
                    QString::number(Pi_csv_model_set.count_err_open));
    HTMLabel_timer->SetHTMLSized(Pi_csv_model_set.getTimesStatus(), kHtmlWidth);
    const TPi_csv_cmd* cmd = PT_Engine.CMD.get();
    // Leaves early when the import is missing or switched off, so the command grid and log are not
    // updated then.
    if (!cmd || !cmd->enabled) {
        Label1->setText(QStringLiteral("disabled"));
        Button_next->setEnabled(false);
        return;
    }
    Label1->setText(QString::number(cmd->cstep) + QStringLiteral("  ") + cmd->cstep_status());
    Button_next->setEnabled(cmd->cstep > 0);
    showCommandGrid();
}

void TPT_EngineForm::showCommandGrid() {
    const TPi_csv_cmd* cmd = PT_Engine.CMD.get();
    if (!cmd)
        return;
    const int rows = int(cmd->grid.size());
    int cols = 0;
    // Rows can differ in length, so the table is made as wide as the longest one.
    for (const QStringList& r : cmd->grid)
        cols = std::max(cols, int(r.size()));
    sg_tsk->setRowCount(rows);
    sg_tsk->setColumnCount(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(cmd->grid[size_t(r)].size()); ++c)
            SetCell(sg_tsk, r, c, cmd->grid[size_t(r)][c]);
    const QString log = cmd->log_m.join(QLatin1Char('\n'));
    // Setting the text resets the cursor and scroll position, so it is done just when the log has
    // changed; otherwise nobody could read back through it during the refresh.
    if (Memo_log_task->toPlainText() != log)
        Memo_log_task->setPlainText(log);
}

void TPT_EngineForm::SelectRow(int row) {
    // Stored first, because showPreview finds its model through it.
    selected_row = row;
    // Cleared before the model check, so a row without a file does not keep the preview of the row
    // before it.
    sg_view->clear();
    sg_view->setRowCount(2);
    sg_view->setColumnCount(2);
    TPi_csv_model* m = ModelOfRow(row);
    // Row 13 is left out because TestWrite has no write operation for it.
    Button_test->setEnabled(m && m->Enable && row != 13);
    if (!m)
        return;
    showPreview();
    HTMLabel2->SetHTMLSized(m->html_config_info(), kHtmlWidth);
}

// Reads the file from disk anew on each call, so it shows what was really written. Row 0 of the
// grid is the header, from the file or made here. A file that cannot be opened is named in the
// label and the grid is left as it was.
void TPT_EngineForm::showPreview() {
    TPi_csv_model* m = ModelOfRow(selected_row);
    if (!m)
        return;
    QFile f(m->FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Label_v1->setText(QStringLiteral(" Brak pliku ") + m->FileName);
        Label_hi->hide();
        return;
    }
    // Lines are split before the fields, so each physical line becomes one grid row, and blank
    // lines are dropped.
    QStringList lines =
        QString::fromUtf8(f.readAll())
            .split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    std::vector<QStringList> rows;
    // The file itself carries no header in this case, so one is built from the model's column
    // names and Label_hi says that it was added. Without it the first data line would sit in the
    // header row.
    if (!m->addHeader) {
        QStringList head;
        // The index stops at kCsvMaxCol; a larger column count repeats that last name instead of
        // reading further.
        for (int c = 0; c < m->ccount; ++c)
            head << m->headers[size_t(std::min(c, kCsvMaxCol))];
        rows.push_back(head);
        Label_hi->show();
    } else {
        Label_hi->hide();
    }
    for (const QString& l : lines)
        rows.push_back(SplitCsv(l, m->Delimiter, m->QuoteChar));
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    sg_view->setRowCount(int(rows.size()));
    sg_view->setColumnCount(cols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            SetCell(sg_view, int(r), c, rows[r][c]);
    sg_view->resizeColumnsToContents();
    Label_v1->setText(QStringLiteral("plik: ") + m->filefilename);
}

// Writes the selected file through the engine and then previews it. The enabled state is checked
// again because it may have changed since the button was set by SelectRow.
void TPT_EngineForm::TestWrite() {
    TPi_csv_data* d = PT_Engine.DAT.get();
    TPi_Pivot* p = PT_Engine.Pivotcsv.get();
    const int r = selected_row;
    TPi_csv_model* m = ModelOfRow(r);
    if (!d || !m || !m->Enable)
        return;
    if (r >= 1 && r <= 8) {
        d->save_crr(r - 1);
    } else if (r >= 9 && r <= 12) {
        // The question comes first because a line added by hand stays in a list that is normally
        // extended at the end of a shift or order. Refusing leaves the file untouched.
        if (!HBX.D->YesNo(QStringLiteral(
                "dodając ręczni  wiersz do listy<br>która jest aktualizowana po zakończeniu "
                "zmiany lub zlecenia możesz ją zdezorganizować<br>kontynuować ? ")))
            return;
        d->save_crr_list(r - 9, 1);
    } else if (r == 14) {
        d->save_task();
    } else if (r == 15) {
        d->save_task_ok();
    } else if (r == 16) {
        d->save_task_wait();
    } else if (r == 17) {
        d->save_task_wait_all();
    } else if (r == 18) {
        d->save_product();
    } else if (r == 19) {
        d->save_tools();
    } else if (p && r >= 20 && r <= 22) {
        // The month reports are made on the console's worker; Refresh shows their progress and
        // the file when they are through.
        PT_Engine.FirePivot(r == 20 ? TPi_Pivot::kPV : r == 21 ? TPi_Pivot::kMC : TPi_Pivot::kEV);
        // The timer runs on this same thread, so Refresh cannot come between the start of the
        // report and this flag.
        pivot_busy_ = true;
        Panel_pinfo->show();
        return;
    }
    showPreview();
}

void TPT_EngineForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The list is rebuilt on each show, which also reads the settings file again. Refresh follows
    // at once, since the counters have just been cleared and would otherwise stay blank until the
    // first timeout.
    FillList();
    Refresh();
    timer_.start();
}
