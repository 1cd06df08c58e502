#pragma once
// The group editor: one measuring group (section G<n>) with its in-use flag and name through
// the settings-binding engine, and its ordered member list with each member's break flag,
// which it writes itself as the comma lists listax and listab.

#include "uK_tools.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

// One member row of a group: the machine and its break flag.
struct TKGroupMember {
    int32_t id = 0;
    bool brk = false;
    bool operator==(const TKGroupMember&) const = default;
};

// The member rows the editor shows for a group's listax and listab, and what it had to skip.
struct TKGroupList {
    std::vector<TKGroupMember> members;
    QStringList warnings;
};

// The rows of the editor.
constexpr int kGroupEditRows = kMaxGroupMembers; // as many as a group holds

// Splits the lists as the configuration loader does: items trimmed, the flag of item i is
// item i of listab ("1" ticked; missing: not ticked). An item that is not a machine number
// 1..512 is skipped with a warning; at most kGroupEditRows members load, and a warning says
// that the rest would be dropped.
TKGroupList K_ReadGroupList(const QString& listax, const QString& listab);

// The two lists of the rows: up to the first row without a number, at most kGroupEditRows.
struct TKGroupListText {
    QString listax, listab;
    bool operator==(const TKGroupListText&) const = default;
};
TKGroupListText K_WriteGroupList(const std::vector<TKGroupMember>& rows);

// The members standing below the first row without a number: the lists end at that row, so
// "OK" would take them out of the group. Row is the 1-based number of that empty row (0 when
// no member stands below one).
struct TKGroupGap {
    int row = 0;
    int below = 0;
};
TKGroupGap K_GroupListGap(const std::vector<TKGroupMember>& rows);

class TGrupa_edit : public QDialog {
    Q_OBJECT
public:
    explicit TGrupa_edit(QWidget* parent = nullptr);
    ~TGrupa_edit() override;

    int32_t nr = 0;
    std::unique_ptr<TSetsEditOB> sOB;
    QStringList listastr;    // listax as split at load
    QStringList lista_break; // listab as split at load
    QTableWidget* sg1 = nullptr;

    // Binds use and name, prepares the rows and loads them.
    void Build();
    // "OK": writes the lists and the bound keys and stores the configuration; false (the
    // window stays open with the edit) when the store was refused.
    bool OK();
    void Anuluj();
    void done(int r) override;

    // The member rows as the grid holds them (an empty row has id 0).
    std::vector<TKGroupMember> Rows() const;
    void SetRow(int row, const TKGroupMember& m);
    // Asks the picker for a machine and puts it into the row.
    void PickRow(int row);
    // The row tools on the current row.
    void MoveUp();
    void MoveDown();
    void InsertRow();
    void RemoveRow();

private:
    std::vector<TKGroupMember> loaded_; // the rows as Load showed them
    void Load();
    void SwapRows(int a, int b);
    QStringList before_;
    bool saveFailed_ = false;
};
