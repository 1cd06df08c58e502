#pragma once
// The constructor's property grid: a grid whose cells hold typed values (a drop-down list fed
// from one of 20 item lists of the grid, an integer or float spin, a check box, editable text,
// a read-only caption) and whose rows can be block titles, help or warning blocks, separators
// or a collapsible help row. The kind of each cell is kept by the grid, and its delegate asks
// the grid which editor a cell takes. Row 0 is the fixed row: the header shows it.

#include <QtWidgets/QTableWidget>

#include <array>
#include <cstdint>

class QPushButton;

// The per-cell settings; cells of rows 0..200, drop-downs in columns 0..10, spins in 0..20.
struct TGP_Set {
    static constexpr int kRows = 201;
    static constexpr int kCbCols = 11;
    static constexpr int kSpinCols = 21;
    std::array<QStringList, 21> cbList;
    std::array<std::array<int32_t, kRows>, kCbCols> cbi{};
    std::array<std::array<uint8_t, kRows>, kCbCols> useCb{};
    std::array<std::array<uint8_t, kRows>, kSpinCols> Spins{};
    std::array<std::array<int32_t, kRows>, kSpinCols> SpinMin{};
    std::array<std::array<int32_t, kRows>, kSpinCols> SpinMax{};
    std::array<std::array<int32_t, kRows>, kSpinCols> SpinPrec{};
    std::array<std::array<uint16_t, kRows>, kSpinCols> MaxEditLenghts{};
};

class TQGridParams : public QTableWidget {
    Q_OBJECT
public:
    explicit TQGridParams(QWidget* aowner = nullptr);

    TGP_Set GP_Set;
    int rowhelp = 0;
    int rowhelpheight = 0;
    bool fhelp = false;

    void GP_ClearGrid();
    void GP_AddSpin(int c, int r, int32_t value, int32_t max, int32_t min);
    void GP_AddFloat(int c, int r, float value, int32_t max, int32_t min, int32_t prec);
    void GP_AddCheckBox(int c, int r, bool state, const QString& s);
    bool GP_CheckState(int c, int r) const;
    void GP_CBListToCell(int c, int r, int nr_l, int id_l);
    int32_t GP_GetC(int c, int r) const;
    void GP_TxtEdit(int c, int r, int styl);
    void GP_CName(int c, int r, const QString& nazwa, bool b);
    void GP_Rozdzielacz(int r);
    void GP_BlokName(int r, const QString& nazwa, int mh);
    void GP_BlokHelp(int r, int mh);
    void GP_BlokWarning(int r, int mh);
    void GP_SetHelpRow(int r, int rheight);
    void GP_ChangeHelpRow();
    void GP_SetHeight();

    // A button filling cell (c, r); clicked reports the cell.
    QPushButton* ButtonCell(int c, int r, const QString& caption);
    // Text of a cell ("" for none); sets keep the cell's look.
    QString Cell(int c, int r) const;
    void SetCell(int c, int r, const QString& text);
    void SetReadOnly(int c, int r, bool ro = true);

    // The editor kinds the delegate asks for.
    bool HasComboBox(int c, int r) const;
    bool HasSpinEdit(int c, int r) const;

    static constexpr int kDefaultRowHeight = 20;
    // Where a drop-down or spin cell draws its buttons: its right end.
    static QRect CellButtonRect(const QRect& cell);

signals:
    // The user picked item index of the drop-down of cell (c, r).
    void ComboChanged(int c, int r, int index);
    void ButtonClicked(int c, int r);
    void HelpClicked();

private:
    friend class TQGridParamsDelegate;
    QTableWidgetItem* ItemAt(int c, int r);
    // The header shows cell (c, 0) of the fixed row.
    void FixedRowToHeader(int c);
    void MergedRow(int r, int mh, const QColor& bg);
};
