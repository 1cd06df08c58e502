#pragma once
// Parts the constructor's supervisor and assistant windows share: a read-only row-select grid
// with its header in row 0, and the bottom row of "OK" and "Anuluj".

#include <QtWidgets/QTableWidget>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QDialog;

// A grid of rows x columns, headers hidden (row 0 holds them), read-only, one row selected.
QTableWidget* K_RowGrid(QWidget* parent, int rows, std::initializer_list<int> widths);
// Writes the texts into row 0.
void K_GridHeads(QTableWidget* sg, std::initializer_list<const char*> heads);
// "OK" calling ok and "Anuluj" closing with cancelTag, right-aligned at the end of root.
void K_OKCancel(QDialog* d, QBoxLayout* root, const std::function<void()>& ok, int cancelTag = 0);
