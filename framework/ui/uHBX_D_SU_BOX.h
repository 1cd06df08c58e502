#pragma once
// The SQL script runner for schema updates. A script is cut into numbered blocks: "//" lines
// are comments, a "##" line opens the next block (its characters 7 to 9 give the block's
// number), every other non-empty line is SQL of the current block. Lines before the first
// header are never run; at most 200 blocks run, a 201st header ends the script. Each block
// runs in its own transaction; a failed block is rolled back, its error text is logged on
// the next line, and the run goes on.

#include "thbx_dialog_frame.h"

#include <QtCore/QStringList>
#include <array>

class QPlainTextEdit;
class TpFIBQuery;

struct TSUBlock {
    bool use = false;
    uint8_t nrw = 0;
    bool err = false;
    QStringList select;
};

class TSUScript {
public:
    static constexpr int kBlocks = 200;
    std::array<TSUBlock, kBlocks + 1> ucmd;

    void Parse(const QStringList& lines);
    // Runs every used block on q's database; the log lines go to log. False when any block
    // failed.
    bool Run(TpFIBQuery& q, QStringList& log);
    // One block: ends a transaction left open, starts one, executes, commits or rolls back.
    static bool RunBlock(TpFIBQuery& q, const QStringList& sql, QString* error);
};

class THBX_D_SU_BOX : public THBX_FrameDialog {
    Q_OBJECT
public:
    // The query the blocks run on (the main database's tool query), not owned.
    explicit THBX_D_SU_BOX(TpFIBQuery* q, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    TSUScript script;

    void goupdate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TpFIBQuery* q_;
    bool first = true;
};
