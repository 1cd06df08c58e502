#pragma once
// The text a floor plan is saved as (the group's "pkey") and its background colour text
// ("pcolor"): objects joined by ",", each "id" + tag + " x" + left + " y" + top + "e". Plain
// code without windows, so the reading of these settings can be checked on its own.

#include "uHBXL.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

// One object of a plan key: "id" + tag + " x" + left + " y" + top + "e".
struct TPlanItem {
    int32_t tag = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TPlanItem&) const = default;
};

// The number after the first m1 and before the first m2 of s: blanks skipped, an optional
// sign, digits up to the first other character; 0 without digits or for a number past 32 bits.
// Every value MesPlanWriteKey writes reads back.
int32_t MesPlanKeyNumber(const QString& s, const QString& m1, const QString& m2);
std::vector<TPlanItem> MesPlanParseKey(const QString& key);
QString MesPlanWriteKey(const std::vector<TPlanItem>& items);
// The plan's background colour from its text (a cl name, decimal, $hex); white otherwise, and
// the window face for the button-face system colour.
TColor MesPlanColour(const QString& text);
