#pragma once
// What the dashboard tabs build alike: a row of small tagged buttons ("AUTO", "1" .. or "ALL",
// "1" ..) on their top panel, and the range menu over the seven range buttons.

#include "uMGUI.h"

#include <QtCore/QString>
#include <array>

class QHBoxLayout;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Buttons tagged 0..N-1 named prefix + tag, the first captioned first, the others by number,
// added to the row.
void TabButtonRowImpl(QWidget* parent, QHBoxLayout* row, QPushButton** out, int n,
                      const QString& first, const QString& prefix);
template <size_t N>
void TabButtonRow(QWidget* parent, QHBoxLayout* row, std::array<QPushButton*, N>& out,
                  const QString& first, const QString& prefix) {
    TabButtonRowImpl(parent, row, out.data(), int(N), first, prefix);
}

// The tab's top panel (41 pixels, named name) at the top of the owner's vertical layout, and
// its row.
QWidget* TabTopPanel(QWidget* owner, QVBoxLayout* lay, const QString& name, QHBoxLayout** row);

// The commands every dashboard tab answers alike: "start" sets online, "tabactive" and
// "tabdeactive" set and clear tabactive. True when cmd was one of them.
bool TabStateCommand(const QString& cmd, bool& online, bool& tabactive);

// The range menu over the seven range buttons, owned by owner; reports range 0 at once.
TMXIMenu* TabRangeMenu(QObject* owner, const std::array<QPushButton*, 7>& b, TNRXEvent ev);

class QScrollArea;

// The wheel anywhere over the scroll box (its viewport and the widget it shows) scrolls it
// four lines per wheel step and counts as handled; parts of a step add up to the next one.
void TabWheelScroll(QScrollArea* box);
