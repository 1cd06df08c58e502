/*
 * Runs the blocks of an SQL script one after another and shows what happened to each. The first
 * showEvent parses the text of Memo1 into script, so the caller has to fill the memo before
 * showing the window. The run button calls goupdate, which hands the query to Run, and Run gives
 * each used block to RunBlock in a transaction of its own. A failed block is rolled back alone and
 * the following ones still run.
 */
#include "uHBX_D_SU_BOX.h"

#include "uHBXL_FIB.h"
#include "uHBX_D_Tools.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

// error must not be null; it is written only when the result is false.
bool TSUScript::RunBlock(TpFIBQuery& q, const QStringList& sql, QString* error) {
    TpFIBTransaction* tr = q.Transaction();
    if (!tr) {
        *error = QStringLiteral("no transaction");
        return false;
    }
    // Work still open on this transaction is committed first, so a rollback of the block below
    // does not undo it.
    if (tr->InTransaction())
        tr->Commit();
    if (!tr->StartTransaction()) {
        *error = tr->LastError().text;
        return false;
    }
    q.Close();
    // PSQL ":variables" are not parameters; the query is the program's shared tool query,
    // whose next statements bind their values again.
    const bool check = q.ParamCheck;
    q.ParamCheck = false;
    q.SQL = sql;
    const bool done = q.ExecQuery();
    // Put back before the result is checked, so a failed block also leaves the shared query with
    // its former setting.
    q.ParamCheck = check;
    if (!done) {
        *error = q.LastError().text;
        tr->Rollback();
        return false;
    }
    // A block that leaves no transaction open has nothing to commit and counts as done.
    if (tr->InTransaction() && !tr->Commit()) {
        *error = tr->LastError().text;
        tr->Rollback();
        return false;
    }
    return true;
}

bool TSUScript::Run(TpFIBQuery& q, QStringList& log) {
    bool all = true;
    // Blocks are numbered from 1 to kBlocks inclusive, so ucmd needs kBlocks + 1 entries and entry
    // 0 is not run.
    for (int i = 1; i <= kBlocks; ++i) {
        TSUBlock& b = ucmd[size_t(i)];
        if (!b.use)
            continue;
        log.append(QStringLiteral("-------------"));
        log.append(b.select);
        QString error;
        // The outcome stays in the block after the run. One failure makes the whole result false,
        // while a script with no used blocks returns true.
        b.err = !RunBlock(q, b.select, &error);
        if (b.err) {
            all = false;
            log.append(QStringLiteral(">Skip or error"));
            log.append(error.simplified());
        } else {
            log.append(QStringLiteral(">Ok"));
        }
    }
    return all;
}

THBX_D_SU_BOX::THBX_D_SU_BOX(TpFIBQuery* q, QWidget* parent)
    : THBX_FrameDialog(parent, false), q_(q) {
    innerLineWidth = 0;
    resize(724, 516);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setFixedHeight(121);
    auto* strip = new QWidget(this);
    auto* run = HBX_MakeButton(strip, QStringLiteral("Update"), THBX_ButtonScheme::NeoSun, 11);
    run->setObjectName(QStringLiteral("XiButton1"));
    auto* close = HBX_MakeButton(strip, dialog_tool.glang(4), THBX_ButtonScheme::NeoSky, 11);
    close->setObjectName(QStringLiteral("XiButton2"));
    auto* row = new QHBoxLayout(strip);
    row->addStretch();
    row->addWidget(run);
    row->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo1, 1);
    lay->addWidget(Memo2);
    lay->addWidget(strip);
    connect(run, &QPushButton::clicked, this, [this] { goupdate(); });
    connect(close, &QPushButton::clicked, this, [this] { CloseWith(0); });
    dialog_tool.FormPosition(0, this);
}

void THBX_D_SU_BOX::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    script.Parse(Memo1->toPlainText().split(u'\n'));
}

void THBX_D_SU_BOX::goupdate() {
    Memo2->clear();
    QStringList log;
    if (q_)
        script.Run(*q_, log);
    else
        log.append(QStringLiteral(">Skip or error"));
    // The log appears in one piece after the last block, not while the script runs.
    Memo2->setPlainText(log.join(u'\n'));
}
