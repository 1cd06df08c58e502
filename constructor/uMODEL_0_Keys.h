#pragma once
// The 100 keys of a machine model's section that its editor binds, held as data in binding
// order, and the five default profiles offered for a machine model. The station, the clients
// and the reports read the same keys with the same defaults (mes/tmescfgparser.cpp): a key
// whose value equals its default is deleted on save, so both sides must agree.

#include "uK_tools.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// One binding of the machine-model editor.
// The highest scrap-category id a key may hold: the definitions' ids are 32-bit integers.
constexpr int32_t kKBIdMax = std::numeric_limits<int32_t>::max();

struct TModelKey {
    int nr = 0;   // binding order 1..100 (the engine slot is nr - 1)
    int page = 0; // editor page 1..11
    TSEditKind kind = TSEditKind::None;
    QString key;
    QString caption;
    double def = 0; // check box 0/1, combo item index, number
    int32_t min = 0, max = 0;
    QStringList items; // combo items
    QString after;     // caption after the control
};

// The keys in binding order.
const std::vector<TModelKey>& K_Model0Keys();
// The page captions of the machine-model editor, pages 1..11 at 0..10.
const QStringList& K_Model0Pages();

// Binds the keys nr first..last in order; make gives each binding its control (nullptr: the
// value lives in the engine alone). Answers the number of bindings made.
using TKControlMaker = std::function<std::shared_ptr<TSEditControl>(const TModelKey&)>;
int K_BindKeys(TSetsEditOB& ob, const std::vector<TModelKey>& keys, int first, int last,
               const TKControlMaker& make = {});

// The keys of the aggregate model editor (mode 1) and of the container model editor (mode 2).
const std::vector<TModelKey>& K_Model1Keys();
// The captions of the aggregate editor's groups 1..5 at 0..4.
const QStringList& K_Model1Groups();
const std::vector<TModelKey>& K_Model2Keys();

// A default profile of a machine model.
struct TModelProfile {
    QString description; // lines joined with "<br>", the first in bold
    QString required;    // what the user must still do
    QStringList map;     // "[TMP]" and the template's key lines
};
const std::vector<TModelProfile>& K_ModelProfiles();

// The header text of a model editor: number, name and the name of its mode.
QString K_Model_header(int32_t nr, int32_t mode);
