/*
 * Holds a list's rows for the views and orders and filters them locally, without another read from
 * the database. Load shares the data set's block of rows and adds a separate block for calculated
 * columns; the first write to a read column merges both into one block of the model's own. The
 * proxy resolves field names to column numbers when a filter or order is set, then compares and
 * filters raw cells by those numbers. After a Load that changes the columns, the filter and the
 * order therefore have to be set again.
 */
#include "uHBXC_rows.h"

#include "uHBXL_FIB.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

// "NAZWA desc, foo bar, SYMBOL" with NAZWA and SYMBOL known gives NAZWA descending and SYMBOL
// ascending; "foo bar" is dropped because "bar" is no direction. A bad part does not stop the ones
// after it.
std::vector<THBXCOrderPart> HBXC_ParseOrder(const QString& order, const QStringList& known) {
    std::vector<THBXCOrderPart> out;
    for (const QString& part : order.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            continue;
        bool desc = false;
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir == QLatin1String("DESC"))
                desc = true;
            else if (dir != QLatin1String("ASC"))
                continue;
        }
        const QString& name = words[0];
        if (!FIB_IsSafeIdentifier(name) || !known.contains(name, Qt::CaseInsensitive))
            continue;
        // The name keeps the spelling of the order string, which is enough for FieldIndex since it
        // ignores case.
        out.push_back({name, desc});
    }
    return out;
}

// Ascending is left unwritten because HBXC_ParseOrder takes a lone name as ascending.
QString HBXC_OrderText(const std::vector<THBXCOrderPart>& parts) {
    QStringList out;
    for (const THBXCOrderPart& p : parts)
        out << (p.desc ? p.field + QStringLiteral(" DESC") : p.field);
    return out.join(u',');
}

THBXC_RowModel::THBXC_RowModel(QObject* parent) : QAbstractTableModel(parent) {}

void THBXC_RowModel::Load(TpFIBQuery& ds, const QStringList& calcFields) {
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i)
        names << ds.FieldName(i);
    // A calculated name that the data set already returned adds no second column, so FieldIndex
    // finds one column for it.
    for (const QString& c : calcFields)
        if (!names.contains(c, Qt::CaseInsensitive))
            names << c;
    const size_t readWidth = size_t(ds.FieldCount());
    std::shared_ptr<const TFIBRows> read = ds.Rows();
    // Cells are addressed by row and column within the block's width, so a block of another width
    // than the field list is not used and the model ends up with no rows.
    if (read && read->width != readWidth)
        read.reset();
    const size_t count = read ? read->count : 0;
    // One null value per row and calculated column: 100 rows with 2 such columns take 200 values.
    std::vector<QVariant> own(count * (size_t(names.size()) - readWidth));
    beginResetModel();
    // Titles are stored by section number, so they hold just as long as the same fields stand in
    // the same places; a reload of the same fields keeps them.
    if (names != fields_)
        headers_.clear();
    fields_ = std::move(names);
    // Swapped rather than assigned, so the old block lives on in the local variable until the
    // function returns.
    read_.swap(read);
    readWidth_ = readWidth;
    own_.swap(own);
    count_ = count;
    ds.First();
    endResetModel();
    // The rows held before are let go here, after the views have let go of them.
}

void THBXC_RowModel::Clear() {
    beginResetModel();
    read_.reset();
    // Swapping with an empty vector gives the memory back, which clear() would not do. The fields
    // and titles stay, so the columns remain while the list is empty.
    std::vector<QVariant>().swap(own_);
    count_ = 0;
    endResetModel();
}

// Afterwards readWidth_ is 0 and own_ is as wide as the field list, so the index formula in Cell
// and SetValueSilent still holds. With 3 read and 2 calculated columns, row 4 column 3 moves from
// own_[4*2+0] = 8 to own_[4*5+3] = 23.
void THBXC_RowModel::Detach() {
    const size_t ownWidth = size_t(fields_.size()) - readWidth_;
    std::vector<QVariant> all;
    all.reserve(count_ * size_t(fields_.size()));
    for (size_t r = 0; r < count_; ++r) {
        for (size_t c = 0; c < readWidth_; ++c)
            all.push_back(read_->At(r, c));
        for (size_t c = 0; c < ownWidth; ++c)
            all.push_back(std::move(own_[r * ownWidth + c]));
    }
    own_.swap(all);
    read_.reset();
    readWidth_ = 0;
}

int THBXC_RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(count_);
}

int THBXC_RowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

int THBXC_RowModel::FieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant THBXC_RowModel::Value(int row, int column) const {
    return Cell(row, column);
}

// The reference points into the model's storage: Load, Clear or a write that triggers Detach can
// end its life, so it must not be kept across them.
const QVariant& THBXC_RowModel::Cell(int row, int column) const {
    static const QVariant none;
    if (row < 0 || size_t(row) >= count_ || column < 0 || column >= fields_.size())
        return none;
    if (size_t(column) < readWidth_)
        return read_->At(size_t(row), size_t(column));
    return own_[size_t(row) * (size_t(fields_.size()) - readWidth_) + size_t(column) - readWidth_];
}

void THBXC_RowModel::SetValue(int row, int column, const QVariant& v) {
    // Checked here as well as in SetValueSilent, so that no change is announced for a cell that
    // does not exist.
    if (row < 0 || size_t(row) >= count_ || column < 0 || column >= fields_.size())
        return;
    SetValueSilent(row, column, v);
    emit dataChanged(index(row, column), index(row, column));
}

// The value is taken by copy because the caller may pass a reference from Cell, and Detach would
// free that cell before it is stored.
void THBXC_RowModel::SetValueSilent(int row, int column, QVariant v) {
    if (row < 0 || size_t(row) >= count_ || column < 0 || column >= fields_.size())
        return;
    if (size_t(column) < readWidth_)
        Detach();
    own_[size_t(row) * (size_t(fields_.size()) - readWidth_) + size_t(column) - readWidth_] =
        std::move(v);
}

QString THBXC_RowModel::Text(int row, int column) const {
    const QVariant v = Value(row, column);
    // The formatter also receives null values and decides what they show.
    if (formatter_)
        return formatter_(column, v);
    return v.isNull() ? QString() : v.toString();
}

QVariant THBXC_RowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == RawRole || role == Qt::EditRole)
        return Value(index.row(), index.column());
    return QVariant();
}

bool THBXC_RowModel::setHeaderData(int section, Qt::Orientation o, const QVariant& value,
                                   int role) {
    if (o != Qt::Horizontal || section < 0 || section >= fields_.size())
        return false;
    headers_[{section, role}] = value;
    emit headerDataChanged(o, section, section);
    return true;
}

QVariant THBXC_RowModel::headerData(int section, Qt::Orientation o, int role) const {
    // A value set for the exact role wins; without one, the display role falls back to the field
    // name.
    if (o == Qt::Horizontal)
        if (const auto it = headers_.constFind({section, role}); it != headers_.cend())
            return it.value();
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size())
        return fields_[section];
    return QAbstractTableModel::headerData(section, o, role);
}

THBXC_RowProxy::THBXC_RowProxy(QObject* parent)
    : QSortFilterProxyModel(parent), collator_(QLocale(QLocale::Polish, QLocale::Poland)) {
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    // Changed cells do not move or hide rows by themselves; SetOrder or SetFilter has to be called
    // again.
    setDynamicSortFilter(false);
}

// Null when the source is unset or of another class; the callers then neither filter nor order.
THBXC_RowModel* THBXC_RowProxy::Rows() const {
    return qobject_cast<THBXC_RowModel*>(sourceModel());
}

void THBXC_RowProxy::SetFilter(const QString& text, const QStringList& fields) {
    filterText_ = text;
    filterFields_ = fields;
    filterColumns_.clear();
    if (THBXC_RowModel* m = Rows())
        for (const QString& f : fields)
            if (const int c = m->FieldIndex(f); c >= 0)
                filterColumns_.push_back(c);
    invalidateFilter();
}

void THBXC_RowProxy::SetOrder(const std::vector<THBXCOrderPart>& parts) {
    keys_.clear();
    if (THBXC_RowModel* m = Rows())
        for (const THBXCOrderPart& p : parts)
            if (const int c = m->FieldIndex(p.field); c >= 0)
                keys_.emplace_back(c, p.desc);
    // Rows read in the keys' order need no sort: the order as read is the sorted one (the sort
    // keeps rows equal on every key as read). A long list's sort takes a good part of its load.
    if (keys_.empty() || InOrder())
        sort(-1);
    else if (sortColumn() == 0)
        invalidate(); // sorts again on the new keys (a sort() call would sort twice)
    else
        sort(0, Qt::AscendingOrder);
}

// The first key that differs decides. Descending flips the whole result, so nulls, first in
// ascending order, come last.
int THBXC_RowProxy::CompareRows(int a, int b) const {
    const THBXC_RowModel* m = Rows();
    if (!m)
        return 0;
    for (const auto& [column, desc] : keys_) {
        const int c = Compare(m->Cell(a, column), m->Cell(b, column));
        if (c != 0)
            return desc ? -c : c;
    }
    return 0;
}

bool THBXC_RowProxy::InOrder() const {
    const THBXC_RowModel* m = Rows();
    if (!m)
        return true;
    // Comparing neighbours is enough, and the first pair out of order ends the scan. Rows hidden
    // by the filter count too.
    for (int r = 1; r < m->rowCount(); ++r)
        if (CompareRows(r - 1, r) > 0)
            return false;
    return true;
}

bool THBXC_RowProxy::filterAcceptsRow(int row, const QModelIndex&) const {
    if (filterText_.isEmpty())
        return true;
    const THBXC_RowModel* m = Rows();
    if (!m)
        return true;
    // The raw value is searched, not the formatter's text. When no filter field was found in the
    // model, a non-empty text hides every row.
    for (int c : filterColumns_) {
        const QVariant v = m->Value(row, c);
        if (!v.isNull() && v.toString().contains(filterText_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

// The numbers a column holds most often, read without a conversion: a sort of a long list
// compares them some million times.
bool PlainNumber(const QVariant& v, double& out) {
    // The exact type id is what makes reading through the raw pointer valid; a type not listed
    // here has to go through the conversions in Compare.
    switch (v.typeId()) {
    case QMetaType::Int:
        out = *static_cast<const int*>(v.constData());
        return true;
    case QMetaType::LongLong:
        out = double(*static_cast<const qlonglong*>(v.constData()));
        return true;
    case QMetaType::Double:
        out = *static_cast<const double*>(v.constData());
        return true;
    default:
        return false;
    }
}

} // namespace

// The order of the tests matters: nulls are settled first, then plain numbers, and two strings are
// collated before any conversion to a number is tried. So the strings "10" and "9" compare as
// texts and "10" comes first, while the string "10" against the integer 9 compares as 10 > 9.
int THBXC_RowProxy::Compare(const QVariant& a, const QVariant& b) const {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (double na = 0, nb = 0; PlainNumber(a, na) && PlainNumber(b, nb))
        return na < nb ? -1 : (na > nb ? 1 : 0);
    const int ta = a.typeId();
    if (ta == QMetaType::QString && b.typeId() == QMetaType::QString)
        return collator_.compare(a.toString(), b.toString()) < 0
                   ? -1
                   : (collator_.compare(a.toString(), b.toString()) > 0 ? 1 : 0);
    if (ta == QMetaType::QDateTime || ta == QMetaType::QDate || ta == QMetaType::QTime) {
        const QPartialOrdering o = QVariant::compare(a, b);
        // Values that cannot be ordered count as equal, which leaves the decision to the next key.
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    const int c = collator_.compare(a.toString(), b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Both indexes are source indexes, so their rows go straight to CompareRows.
bool THBXC_RowProxy::lessThan(const QModelIndex& l, const QModelIndex& r) const {
    const int c = CompareRows(l.row(), r.row());
    return c != 0 ? c < 0
                  : l.row() < r.row(); // stable: rows equal on every key keep the order read
}
