#pragma once
// The plant's extended status reasons (section dsr, ids given out from dsrID) and scrap
// categories (section dkb, dkbID) as their editors read and write them, the checks that keep a
// definition in use from being deleted, and the copy of the reasons in table cfgv_statusr.

#include "tmesini.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class TpFIBQuery;

struct TDefRow {
    int32_t id = 0;
    QString name;
    int32_t base = 0; // reasons: base status 0..6
};

enum class TDefKind { Reason, Category };

constexpr int kDefReasonsMax = 400;
constexpr int kDefCategoriesMax = 200;

// The names of base statuses 0..6.
const QStringList& K_BaseStatusNames();
QString K_BaseStatusName(int32_t base);

// The rows n = 1..max whose nr<n> is above 0 or whose id<n> is not 0, in n order.
std::vector<TDefRow> K_ReadDefs(const TMesIni& ini, TDefKind kind);
// The highest id given out (section dsrID / dkbID, key id, default 1).
int32_t K_ReadDefMaxId(const TMesIni& ini, TDefKind kind);
// Erases the section and writes the rows as nr<n>, id<n>, n<n> (and sb<n>), then the highest
// id of the rows (0 for none) as the id given out.
void K_WriteDefs(TMesIni& ini, TDefKind kind, const std::vector<TDefRow>& rows);

// Whether a reason id is in one of the 25 reason slots of a model 1..100.
bool K_ReasonInUse(const TMesIni& ini, int32_t id);
// Whether a category id is in a model's list or its waste category (brakonr), or is the scrap
// category of an assistant (bknr).
bool K_CategoryInUse(const TMesIni& ini, int32_t id);

// Rewrites table cfgv_statusr with the rows in one transaction: all rows, or on any failure
// the table unchanged (false and *error).
bool K_StoreStatusRTable(TpFIBQuery* q, const std::vector<TDefRow>& rows, QString* error);

// The text of a model row's mode, with its number; and the mode's name alone.
QString K_ModelModeText(int32_t mode);
QString K_ModelModeName(int32_t mode);

// The model list's name-and-mode dialog on OK: a new mode, or the same mode with an emptied
// name, erases every key of the section first; then name, dsc and mode are written.
// Answers whether the section was erased.
bool K_ModelNameModeOK(TMesIni& ini, const QString& section, const QString& name,
                       const QString& dsc, int32_t mode, int32_t old_mode);
