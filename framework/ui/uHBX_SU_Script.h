#pragma once
// A schema-update script cut into numbered blocks: "//" lines are comments, a "##" line opens
// the next block (its characters 7 to 9 give the block's number), every other non-empty line
// is SQL of the current block. Lines before the first header are never run; at most 200
// blocks run, a 201st header ends the script. Each block runs in its own transaction; a failed
// block is rolled back, its error text is logged on the next line, and the run goes on.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>

class TpFIBQuery;

struct TSUBlock {
    bool use = false;
    uint8_t nrw = 0; // the header's number when it is one a byte holds, else 0
    bool err = false;
    QStringList select;
};

class TSUScript {
public:
    static constexpr int kBlocks = 200;
    std::array<TSUBlock, kBlocks + 1> ucmd;

    // Reads the script's lines into the blocks (the cutting needs no database; its own source).
    void Parse(const QStringList& lines);
    // Runs every used block on q's database; the log lines go to log. False when any block
    // failed.
    bool Run(TpFIBQuery& q, QStringList& log);
    // One block: ends a transaction left open, starts one, executes, commits or rolls back.
    static bool RunBlock(TpFIBQuery& q, const QStringList& sql, QString* error);
};
