#pragma once
// What the catalogue windows of this library share: their buttons and value editors, the
// first showing and the closing of a window with a title bar and a list view, a dictionary
// pick into a filter chip, and the store of an edited record that keeps the editor open when
// a required field is empty or the database refuses the write.

#include "UMultiEdit.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class THBX_HTMLabel;
class QWidget;
class THBX_TitleBar;
class THBXC_DataView;
class THBXC_DBInsertEdit;
class TMultiFiltr;

QPushButton* TASK_Button(QWidget* parent, const char* name, const QString& caption,
                         int minHeight = 30);
TMultiEdit* TASK_Editor(QWidget* parent, const QString& name, TMultiEditTyp kind, int width,
                        bool button = false);
// The list view of a window over the main database: its panel, columns, settings section and
// side grid; the window sets its buttons and events.
void TASK_ViewSetup(THBXC_DataView& view, QWidget* panel, class THBXC_DataObject& model,
                    const QString& ini_section);
// A title bar of its own in panel bar, without tray and menu.
THBX_TitleBar* TASK_TitleBar(QWidget* form, QWidget* bar, const QString& title,
                             const QString& ini_key);
// The first showing restores the placement and loads; later ones do nothing.
void TASK_FirstShow(THBX_TitleBar* title, bool& first, const std::function<void()>& load);
// Closing keeps the placement and the list's settings.
void TASK_Close(THBX_TitleBar* title, THBXC_DataView& view);
// Picks an entry of dictionary dict into the chip (nothing picked leaves it), then reloads.
void TASK_PickFilter(TMultiFiltr* chip, int dict, const std::function<void()>& reload);
// Stores the edited record: the required-field warning, or the write (a refused insert says
// why; a refused update has already). The row's id, 0 when nothing was stored. derive runs once
// every required field is filled, just before the write.
int32_t TASK_StoreRecord(THBXC_DBInsertEdit& die, int mode,
                         const std::function<void()>& derive = {});
// The foot of a dialog: "OK" and, when cancel is given, "Anuluj", 120 px wide at its right.
QHBoxLayout* TASK_Foot(QWidget* form, QPushButton*& ok, QPushButton** cancel = nullptr);
// OK stores (store true) and closes with tag 10; Anuluj closes with tag 0.
void TASK_ConnectOkCancel(QDialog* d, QPushButton* ok, QPushButton* cancel, int& tag,
                          std::function<bool()> store);
// A card window's top: its HTML header line over its pages, in root.
void TASK_CardTop(QWidget* form, QVBoxLayout* root, THBX_HTMLabel*& header, QTabWidget*& pages);
