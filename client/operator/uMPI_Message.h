#pragma once
// The message board: short messages supervisors leave for the shop floor, each valid for 1, 2,
// 7 or 30 days, for every group or for one. TMPI_Message lists them with the expired and
// all-groups filters; a user with the permission "comment" adds, edits and deletes them, the
// text edited in TMPI_Message_Add. Neither window sends a station command.

#include "platform/tdatetime.h"
#include "uHBXC_dataobject.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class THBXC_DataViewSimple;

// One message as the editor writes it.
struct TMPI_MessageRec {
    int32_t idu = 0;
    TDateTime atime = 0;
    TDateTime ltime = 0;
    QString note;
    int32_t sv = 0; // group, 0 for every group
    int32_t w = 0;  // validity choice 0..3
};

// The longest message text.
constexpr int kMessageNoteMax = 250;
// Days of validity choice w (0..3: 1, 2, 7, 30); a choice outside gives 1 day.
int MPI_MessageDays(int w);
// The board's "D" column: "1", "2", "7", "30"; empty outside 0..3.
QString MPI_MessageDaysText(int w);
// The board's group column: the name of group sv, empty for 0 or a number outside the groups.
QString MPI_MessageGroupText(int sv);
// The record the editor saves at now: author, validity counted from now, the group when
// forGroup (the current group), else 0.
TMPI_MessageRec MPI_MessageRecord(const QString& note, int w, bool forGroup, int32_t user,
                                  int32_t group, TDateTime now);
// The board's select with its bound values: expired messages only when showExpired, other
// groups' messages only when allGroups (group: the client's current group).
TFIBStatement MPI_MessageListSql(bool showExpired, bool allGroups, int32_t group);
// Writes a message: mode 0 a new row, mode 1 the row idd. id gets the written row's id (the
// new row's own id from the insert, idd for an update that found its row), else 0. The error,
// empty on success.
TFIBError MPI_SaveMessage(TpFIBDatabase* db, int mode, int32_t idd, const TMPI_MessageRec& r,
                          int32_t* id);

class TMPI_Message_Add : public QDialog {
public:
    explicit TMPI_Message_Add(QWidget* parent = nullptr);

    int mode = 0; // 0 new, 1 edit
    int32_t idd = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    bool first = true;

    QGroupBox* GroupBox1 = nullptr; // "only for the group": checkable
    QPlainTextEdit* Memo1 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr; // validity 0..3
    QPushButton* XiButton1 = nullptr;    // OK
    QPushButton* XiButton2 = nullptr;    // cancel

    // The first activation: caption, group box and, for an edit, the stored message.
    void Prepare();
    // "OK": saves; closes with Tag 10 once written, else shows the database's reason and
    // stays open with the text.
    void Save();

protected:
    void showEvent(QShowEvent* e) override;
};

class TMPI_Message : public QDialog {
public:
    explicit TMPI_Message(QWidget* parent = nullptr);
    ~TMPI_Message() override;

    // Opens the board modally (the main window's and the information panels' entry). modal, when
    // given, runs the window instead of its own exec (a facade's modal run).
    static void Show(const std::function<void(QDialog*)>& modal = {});

    bool first = true;
    THBXC_DataObject DataO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    QWidget* Panel_grid = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Pokaż przeterminowane"
    QCheckBox* CheckBox2 = nullptr; // "Wszystkie grupy"
    QPushButton* XiButton_reload = nullptr;
    QPushButton* XiButton_add = nullptr;  // Tag 0
    QPushButton* XiButton_edit = nullptr; // Tag 1
    QPushButton* XiButton_del = nullptr;
    QPushButton* XiButton_close = nullptr;
    // Called with the editor before it is shown (tests drive it from here).
    std::function<void(TMPI_Message_Add*)> beforeEdit;

    void BuildForm() {}
    // Reads the list with the filters; false when the read failed.
    bool Reload();
    int RowCount() const;
    // Add (mode 0) or edit the current message (mode 1) after the login and permission.
    void Edit(int mode);
    // Deletes the current message after the login, permission and question.
    void Delete();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool MayEdit() const;
};
