#pragma once
// The rows of a list in memory and their local order and filter: a table model filled from a
// read data set, a proxy that hides rows by a literal text and sorts by several fields with
// Polish collation, and the rule that turns a stored order string into sort keys.

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCollator>
#include <QtCore/QMap>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <vector>

class TpFIBQuery;
struct TFIBRows;

// One key of a local sort.
struct THBXCOrderPart {
    QString field; // as the column model spells it
    bool desc = false;
    bool operator==(const THBXCOrderPart&) const = default;
};

// An order string ("nazwa desc, symbol") as sort keys. Each comma-separated part is a field name
// optionally followed by ASC or DESC; a part whose name is not one of known (compared without
// case) or that holds anything else is dropped, so nothing from a settings file reaches SQL or
// the sort other than the model's own names. "DESC" inside a name (OPIS_DESC) is the name.
std::vector<THBXCOrderPart> HBXC_ParseOrder(const QString& order, const QStringList& known);
// The keys back as an order string ("NAZWA DESC,SYMBOL").
QString HBXC_OrderText(const std::vector<THBXCOrderPart>& parts);

// The rows a data set read (shared with it, not copied), plus calculated columns the list window
// fills per row.
class THBXC_RowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Role of the raw value (the display role gives the formatted text).
    static constexpr int RawRole = Qt::UserRole + 1;
    using TFormatter = std::function<QString(int column, const QVariant& value)>;

    explicit THBXC_RowModel(QObject* parent = nullptr);

    // Replaces every row with the data set's rows; calc names become extra empty columns.
    void Load(TpFIBQuery& ds, const QStringList& calcFields);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // Column titles and title colours are kept here (the grid sets them by field).
    bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) override;

    const QStringList& FieldNames() const { return fields_; }
    int FieldIndex(const QString& name) const; // case-insensitive, -1 when absent
    QVariant Value(int row, int column) const;
    // The value itself, not a copy (a sort or a fill reads it some million times); out of range
    // gives a null value.
    const QVariant& Cell(int row, int column) const;
    void SetValue(int row, int column, const QVariant& v);
    // Sets a value without telling the views: for a fill of many cells whose caller tells them
    // once (or fills before they look).
    void SetValueSilent(int row, int column, QVariant v);
    void SetFormatter(TFormatter f) { formatter_ = std::move(f); }
    const TFormatter& Formatter() const { return formatter_; }
    QString Text(int row, int column) const;

private:
    // Copies the read columns into the model's own before one of them is written: the data set
    // and other holders keep the rows as read.
    void Detach();
    QStringList fields_;
    // The read columns: the first readWidth_ fields, as the data set read them.
    std::shared_ptr<const TFIBRows> read_;
    size_t readWidth_ = 0;
    // The other columns (the calculated ones; every column once a read one was written), row
    // after row in one block.
    std::vector<QVariant> own_;
    size_t count_ = 0;
    TFormatter formatter_;
    QMap<QPair<int, int>, QVariant> headers_; // (section, role)
};

// Local filter and sort over a row model.
class THBXC_RowProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit THBXC_RowProxy(QObject* parent = nullptr);

    // Rows whose text in one of the columns contains text (case-insensitive, literally); an
    // empty text shows every row. Unknown fields are ignored.
    void SetFilter(const QString& text, const QStringList& fields);
    const QString& FilterText() const { return filterText_; }
    // Applies the filter again to rows just read.
    void Refilter() { SetFilter(QString(filterText_), QStringList(filterFields_)); }
    // Sorts by the keys in order; an empty list keeps the rows as read.
    void SetOrder(const std::vector<THBXCOrderPart>& parts);
    // -1 less, 0 equal, 1 greater: nulls first, texts by Polish collation (case-sensitive),
    // numbers and dates by value.
    int Compare(const QVariant& a, const QVariant& b) const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override;

private:
    THBXC_RowModel* Rows() const;
    // -1, 0 or 1 as source row a sorts before, with or after source row b on the keys.
    int CompareRows(int a, int b) const;
    // The source rows already stand in the keys' order (a database read in the list's order).
    bool InOrder() const;
    QCollator collator_;
    QString filterText_;
    QStringList filterFields_;
    std::vector<int> filterColumns_;
    std::vector<std::pair<int, bool>> keys_; // source column, descending
};
