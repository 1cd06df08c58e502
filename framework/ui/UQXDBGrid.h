#pragma once
// The data-aware grid of every list view: a table view over a slot's rows whose columns are
// set up by field name (text, check box, icon, date with a dashed zero value), with style
// presets, a title-click sort order, stretching, and a per-cell colour hook.

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <functional>
#include <vector>

class THBXC_RowModel;
struct THBXCOrderPart;

enum class TQXColumnKind { Text, CheckBox, Icon, DateTime, List };

// One grid column, bound to a field of the rows.
struct TQXColumn {
    QString field;
    QString caption;
    TQXColumnKind kind = TQXColumnKind::Text;
    int width = 64;
    int minWidth = 0; // 0: no limit
    int maxWidth = 0;
    bool fixed = false;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool titleButton = false; // the title toggles the sort order
    int expand = 0;           // the columns after this one that it groups under its caption
    bool expanded = true;     // open: the band over them; shut: this column in their place
    bool checkAsBox = false;
    bool widthGiven = false; // the person gave the column its width (a drag of its border)
    QColor background;       // invalid: the grid's colour
    QColor titleColor;       // invalid: the style's title colour
    QStringList values;      // lookup: stored values
    QStringList texts;       // lookup: shown texts
    QList<QPixmap> icons;
};

// Colours of one cell (the list view's colour formulas fill them).
struct TQXCellColors {
    QColor text;
    QColor background;
};

class TQXDBGrid : public QTableView {
    Q_OBJECT
public:
    static inline const QString kZeroText = QStringLiteral("--------");

    explicit TQXDBGrid(QWidget* parent = nullptr);

    // Shows the rows of model through view (the slot's proxy); columns not set up are hidden.
    void Bind(QAbstractItemModel* view, THBXC_RowModel* rows);
    // Appends a column for field (the column descriptors call it once per shown column).
    TQXColumn& AddColumn(const QString& field, const QString& caption);
    TQXColumn* Column(const QString& field);
    const std::vector<TQXColumn>& Columns() const { return columns_; }
    // Applies widths, titles and order of the columns to the view. A width the person gave a
    // column (a drag of its border) is the column's width from then on, so a reload keeps it.
    void ApplyColumns();

    void SetStyl(int styl, bool drawHeader);
    void Column_As_string(const QString& f, const QString& caption, int w, int min, int max);
    void Column_As_CheckBox(const QString& f, const QString& caption, int w, bool asMark,
                            const QColor& cl);
    void Column_as_ico(const QString& f, const QString& caption, const QList<QPixmap>& il, int w);
    void Column_as_list(const QString& f, const QString& caption, const QString& l1,
                        const QString& l2, int w);
    void Column_as_DT(const QString& f, const QString& caption, const QString& zformat, int w);
    void Column_Visible(const QString& f, bool v);
    void ColumnResizeEnable() {
        resizable_ = true;
        ApplyColumns();
    }
    void ColumnResizeDisable() {
        resizable_ = false;
        ApplyColumns();
    }
    void ColumnCUNCollaps();
    // Only the given fields' titles sort.
    void UseOrders(const QStringList& fields);

    // The current sort ("NAZWA DESC,SYMBOL") and setting it without a click.
    QString OrderFields() const { return order_; }
    void SetOrderFields(const QString& order);
    // "order by upper(...)" from the current sort (see the order helper of the list views).
    QString GetOrderString() const;

    // Stretches the columns to the grid's width (auto size).
    void SetStretch(bool on);
    bool Stretch() const { return stretch_; }
    int lines_count = 1;
    // The width the person gave a column, within its limits, also while the grid stretches or
    // the column is hidden; 0 when they gave it none (or the grid has no column of the field).
    int KeptWidth(const QString& field) const;

    // The background of a column's title: the column's own title colour, else the one the
    // model gives, else the style's (list style: #DFE0CE); invalid for the style's own look.
    QColor TitleColor(int viewColumn) const;
    // The field shown in a view column, empty for none.
    QString FieldAt(int viewColumn) const;
    const TQXColumn* ColumnAt(int viewColumn) const;
    // What a cell shows (a lookup's text, dashes for a zero date), and whether its column shows
    // values a person must read whole (dates, states of a lookup) rather than free text.
    Q_INVOKABLE QString ShownText(const QModelIndex& index) const;
    Q_INVOKABLE bool ShowsValues(int viewColumn) const;

    // Called for every painted cell: row of the view, field; fills the colours.
    std::function<void(int row, const QString& field, TQXCellColors& c)> OnCellColors;
    QColor selectColor = QColor(0xCC, 0xCC, 0xFF);
    QColor selectColorFocus = QColor(0x00, 0x00, 0xFF);
    QColor stripeColor;

signals:
    void OrderChanged(const QString& order);
    // A double click on no cell (below the last row, or on an empty list): the item view
    // raises its own double click only on a cell.
    void BlankDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void TitleClicked(int logical);
    // A section resized by the person: held within the column's limits and kept as its width.
    void SectionResized(int logical, int newSize);
    // Puts the header's sort indicator on the current order.
    void ShowOrder();
    std::vector<THBXCOrderPart> OrderParts() const;
    THBXC_RowModel* rows_ = nullptr;
    std::vector<TQXColumn> columns_;
    QString order_;
    bool stretch_ = false;
    bool resizable_ = true;
    bool applying_ = false; // ApplyColumns is setting the sections: no width is the person's
    int style_ = 0;
};

// Paints the grid's cells: colours from the grid's hook and the selection, check boxes,
// icons, dashed zero dates and lookup texts.
class TQXCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TQXCellDelegate(TQXDBGrid* grid);
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The text a cell shows (dashes for a zero date, a lookup's text).
    static QString CellText(const TQXColumn& c, const QModelIndex& index);

private:
    TQXDBGrid* grid_;
};
