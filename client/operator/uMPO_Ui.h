#pragma once
// Small pieces the operator panel's tabs and dialogs share: a large button with its Tag, the
// shown/usable state of a button put on a widget, and the large integer calculator of the
// dialog facade.

#include "uMPO_Rules.h"

#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class THBXSpin;
class THBXC_DataObject;
class THBXC_DataViewSimple;

// Keeps what is typed into a memo at `limit` characters: what goes over is what was just typed
// or pasted, before the cursor, and the text after the cursor stays. Text the program puts in
// while *bypass is set stays whole.
void MPO_LimitMemo(QPlainTextEdit* memo, int limit, const bool* bypass = nullptr);

// A large button of the panel with its object name, caption and Tag.
QPushButton* MPO_Button(QWidget* parent, const char* name, const QString& caption, int tag = 0,
                        int height = 56);
// A large button of the panel that shows only picture idx of the framework list, centred.
QPushButton* MPO_PictureButton(QWidget* parent, const char* name, int idx, int height = 56);
// Shows or hides the widget and enables it by the state.
void MPO_Apply(QWidget* w, const TMPO_Btn& s);
// The large integer calculator; the start value when cancelled or without a dialog facade.
int32_t MPO_CalcInt(const QString& caption, int32_t start);
// Sets the hourglass while the window waits after a send, and takes it away after.
void MPO_WaitCursor(bool on);
// A number typed by the operator: "." or "," as decimal point; 0 when it is none.
double MPO_ParseNumber(const QString& text);

// A query with a transaction of its own on a database, for one statement at a time; the
// query keeps the rows read. Without a database every statement fails.
struct TMPO_DbQuery {
    explicit TMPO_DbQuery(TpFIBDatabase* db);
    TFIBError Run(const TFIBStatement& st);
    TpFIBDatabase* db = nullptr;
    TpFIBTransaction tr;
    TpFIBQuery q;
};
// The main database of the program (null before it is set up).
TpFIBDatabase* MPO_MainDb();

// A row of an OK and a cancel button at the right, added to the dialog's layout; ok runs on
// OK, and cancel closes the dialog with its Tag set to 0 (tag).
struct TMPO_OkCancel {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
TMPO_OkCancel MPO_OkCancelRow(QDialog* d, QBoxLayout* lay, const QString& okCaption,
                              const QString& cancelCaption, int* tag,
                              const std::function<void()>& ok);

// A panel with a caption and a numeric spin of the toolkit (size 1 or 2) starting at start.
struct TMPO_SpinPanel {
    QWidget* panel = nullptr;
    THBXSpin* spin = nullptr;
};
TMPO_SpinPanel MPO_Spin(QWidget* parent, const char* name, const QString& caption, int size,
                        bool asFloat, int prec, double start, const QString& units = QString(),
                        float vMin = 0);

// A list's select with the values bound to its ":name" placeholders.
struct TMPO_ListQuery {
    QString sql;
    std::vector<std::pair<QString, QVariant>> params;
};
// Colours a list's filter edit by its text and the rows the list found.
void MPO_FilterColour(QLineEdit* edit, int rows);

// The filter line of a list: the edit and its "X", which empties it.
struct TMPO_FilterLine {
    QHBoxLayout* row = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* clear = nullptr;
};
TMPO_FilterLine MPO_FilterLine(QWidget* parent);
// Two large buttons side by side (confirm and cancel, or yes and no).
QHBoxLayout* MPO_ButtonPair(QWidget* parent, QPushButton*& first, const char* firstName,
                            const QString& firstCaption, QPushButton*& second,
                            const char* secondName, const QString& secondCaption);
// The plain grid of a list over its column model in the panel: two text lines a row, font 12.
std::unique_ptr<THBXC_DataViewSimple> MPO_ListView(QWidget* panel, THBXC_DataObject& model);
