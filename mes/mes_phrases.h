#pragma once
// The MES phrases 200..979 and the help texts 1..9 of the Polish phrase block.

#include <QtCore/QString>

// Phrase-table version the MES programs expect of a translation.
constexpr int kMesPhraseVersion = 14;

// The MES start-up's phrase step: writes phrases 200..979 and long texts 1..9 into block 0 of
// nlang, sets its expected version to 14 and runs its AfterLoad. Returns false (with the
// reason in *error) when the built-in data cannot be read, which only a broken build causes.
bool MES_LoadPhrases(QString* error = nullptr);
