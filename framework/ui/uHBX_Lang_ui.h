#pragma once
// The windowed half of the language layer: translating a window's controls and the memo
// pop-up menu. The core layer reaches both through the hooks HBX_InstallLangUi installs.

#include <QtCore/QStringList>

class QMenu;
class QWidget;
class THBX_LANG;

// Translates a window: its title goes through the marker rule; every control below it (in
// creation order, nested windows excluded) whose caption or hint holds "^L" gets the marker's
// phrase, and an editor with yes/no texts ("MeOnTxt" / "MeOffTxt" properties) gets phrases
// 1 and 2.
void HBX_FormCaptions(const THBX_LANG& lang, QWidget* form);

// Sets the captions of the memo pop-up menu; empty captions (separators) are skipped.
void HBX_ApplyMemoMenuCaptions(QMenu* menu, const QStringList& captions);

// Installs both hooks into the language layer and applies the current memo captions to the
// resource module's menu when it exists. The windowed programs call it once at start.
void HBX_InstallLangUi();
