#pragma once
// Parts the constructor's supervisor and assistant windows share: a read-only row-select grid
// with its header in row 0, and the bottom row of "OK" and "Anuluj".

#include <QtGui/QImage>
#include <QtWidgets/QTableWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QBoxLayout;
class TSetsEditOB;
struct TSEditValue;
class QDialog;
class QLineEdit;
class QPushButton;

// A string grid of rows x columns, headers hidden (row 0 holds them, in the fixed colour),
// read-only, one row selected.
QTableWidget* K_RowGrid(QWidget* parent, int rows, std::initializer_list<int> widths);
// Writes the texts into row 0.
void K_GridHeads(QTableWidget* sg, std::initializer_list<const char*> heads);
// The number in column 0 of the grid's current row; 0 on the header row or an empty grid.
int32_t K_CurrentNumber(const QTableWidget* sg);
// "OK" calling ok and "Anuluj" closing with cancelTag, right-aligned at the end of root.
void K_OKCancel(QDialog* d, QBoxLayout* root, const std::function<void()>& ok, int cancelTag = 0);

// The value of the binding of key; empty when the key is not bound.
TSEditValue K_BoundValue(const TSetsEditOB& ob, const QString& key);
// Changes the binding of key as the user would; nothing when the key is not bound.
void K_SetBound(TSetsEditOB& ob, const QString& key, const std::function<void(TSEditValue&)>& f);

// The "Act" cell of a list: "Tak" or "Nie" in the grid routines' colours.
void K_SetAct(QTableWidget* sg, int col, int row, bool on);
// The least width of a list's name filter: room for a name typed into it.
inline constexpr int kFilterMinWidth = 120;
// Two filters of a list, each at least kFilterMinWidth wide: typing in one clears the other,
// clear empties both; apply after each.
void K_WireFilters(QWidget* owner, QLineEdit* e1, QLineEdit* e2, QPushButton* clear,
                   const std::function<void()>& apply);
// Hides rows 1..last whose column c1 does not hold e1's text, or when e1 is empty whose column
// c2 does not hold e2's; both empty shows every row.
void K_FilterRows(QTableWidget* sg, int last, const QLineEdit* e1, int c1, const QLineEdit* e2,
                  int c2);
// The white picture a supervisor's or an assistant's configuration map is drawn into: of the
// fixed size, or of the size of the place that shows it (at least one pixel each way).
QImage K_MapImage();
QImage K_MapImage(const QSize& size);
