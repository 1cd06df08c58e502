#pragma once
// The controls of the settings-binding engine: one adapter per control kind over a Qt widget,
// a row widget that lays a control out with its captions, and the engine's helpers for the
// editors' grids, page lists and notes.

#include "uK_tools.h"
#include "uMODEL_0_Keys.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class TQGridParams;
class THBX_HTMLabel;
class TMES_Info_Graph;
class QImage;

// A bound control with its caption left of it and its measure right of it; for a check box
// the caption is its own.
class TKBoundRow : public QWidget {
    Q_OBJECT
public:
    TKBoundRow(TSEditKind kind, QWidget* parent = nullptr);
    std::shared_ptr<TSEditControl> adapter;
    QLabel* caption = nullptr;
    QLabel* after = nullptr;
    QWidget* control = nullptr;
    TSEditKind kind;
};

// A bound row for a key of a key table.
TKBoundRow* K_MakeRow(const TModelKey& k, QWidget* parent);

// Prepares the 25-row extended-status grid of a model editor: item list 1 is "n.o." and the
// 16 input patterns with their code, and the header row.
void K_SetSRGrid(TQGridParams* sgsr);
void K_SetKBGrid(QTableWidget* grid);
// Fills the list with the pages' captions and shows the page of the list's current row.
void K_SetPageControl(QListWidget* list, QStackedWidget* pages, const QStringList& captions);
// Shows the note (a yellow HTML label), or hides the label when txt is empty.
void K_SetNote(THBX_HTMLabel* l, const QString& txt);

// The value of a bound key as its control holds it (check box 0/1, combo index, number); 0
// for a key the engine does not bind.
double K_KeyValue(const TSetsEditOB& ob, const QString& key);
// The text of a bound text key; empty for a key the engine does not bind.
QString K_KeyText(const TSetsEditOB& ob, const QString& key);
// The picture a model editor and the model list show the model diagram in.
QLabel* K_DiagramPicture(QWidget* parent);
// Draws the diagram's model record into map and shows it in the picture; an inactive model
// shows only its text.
void K_ShowDiagram(TMES_Info_Graph& g, QImage& map, QLabel* picture, bool activ = true);

// Says why the configuration was not stored.
void K_SaveFailed(const QString& error);
