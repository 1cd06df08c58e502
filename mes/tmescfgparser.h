#pragma once
// Turns the master configuration text into the configuration tables.
//
// The parse works on a complete set of tables held aside (TMesCfgTables), which starts as a
// copy of the tables in force: what the text does not fill keeps its earlier value, as a load
// always did, while readers of the tables in force never see a half-parsed configuration.
// Values that cannot be read, numbers outside their ranges and malformed group members are
// skipped (the key's default, an empty slot) and each is reported as one line in the result.

#include "tmesini.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QStringList>
#include <memory>

// Every table the configuration load fills.
struct TMesCfgTables {
    TMasterCFG master;
    std::array<Tcfg_status_r_def, kMaxSRDef + 1> statusR{};
    std::array<Tcfg_kb_r_def, kMaxKBDef + 1> kb{};
    std::array<TCFGModel, kMaxModels + 1> model{};
    std::array<TCFGSV, kMaxSlots + 1> sv{};
    std::array<TcfgAS, kMaxAS + 1> as{};
    std::array<TcfgGrupa, kMaxGroupSlots + 1> grupa{};

    // A copy of the tables in force (the caller is the thread that writes them).
    static std::unique_ptr<TMesCfgTables> FromGlobals();
    // Exchanges these tables with the ones in force; the caller holds the writer lock.
    void SwapWithGlobals();
};

// Parses the text into t in the load order: global settings and catalogues, models, machines,
// assistants (with their marks on machines), groups, derived machine flags. Answers the
// skipped items, empty when everything was read.
QStringList MesCfg_Parse(const TMesIni& ini, TMesCfgTables& t);

// Name of a base status class as the catalogue shows it: classes 0..5 their own names, every
// working class (6 and above) the common work name. Taken from the phrase table, with the
// built-in Polish texts when it holds none.
QString MesCfg_StatusSimpleName(int nr);
// Short prefix of status class 0..12; empty for any other number.
QString MesCfg_StatusPrefix(int nr);
