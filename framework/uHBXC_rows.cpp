#include "uHBXC_rows.h"

#include "uHBXL_FIB.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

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
        out.push_back({name, desc});
    }
    return out;
}

QString HBXC_OrderText(const std::vector<THBXCOrderPart>& parts) {
    QStringList out;
    for (const THBXCOrderPart& p : parts)
        out << (p.desc ? p.field + QStringLiteral(" DESC") : p.field);
    return out.join(u',');
}

THBXC_RowModel::THBXC_RowModel(QObject* parent) : QAbstractTableModel(parent) {}

void THBXC_RowModel::Load(TpFIBQuery& ds, const QStringList& calcFields) {
    beginResetModel();
    const QStringList before = fields_;
    fields_.clear();
    rows_.clear();
    for (int i = 0; i < ds.FieldCount(); ++i)
        fields_ << ds.FieldName(i);
    for (const QString& c : calcFields)
        if (FieldIndex(c) < 0)
            fields_ << c;
    if (fields_ != before)
        headers_.clear();
    rows_.reserve(size_t(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::vector<QVariant> row(size_t(fields_.size()));
        for (int i = 0; i < ds.FieldCount(); ++i)
            row[size_t(i)] = ds.Fields(i).Value();
        rows_.push_back(std::move(row));
    }
    ds.First();
    endResetModel();
}

void THBXC_RowModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int THBXC_RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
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
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= fields_.size())
        return QVariant();
    return rows_[size_t(row)][size_t(column)];
}

void THBXC_RowModel::SetValue(int row, int column, const QVariant& v) {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= fields_.size())
        return;
    rows_[size_t(row)][size_t(column)] = v;
    emit dataChanged(index(row, column), index(row, column));
}

QString THBXC_RowModel::Text(int row, int column) const {
    const QVariant v = Value(row, column);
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
    setDynamicSortFilter(false);
}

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
    if (keys_.empty())
        sort(-1);
    else {
        invalidate();
        sort(0, Qt::AscendingOrder);
    }
}

bool THBXC_RowProxy::filterAcceptsRow(int row, const QModelIndex&) const {
    if (filterText_.isEmpty())
        return true;
    const THBXC_RowModel* m = Rows();
    if (!m)
        return true;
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
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    const int c = collator_.compare(a.toString(), b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool THBXC_RowProxy::lessThan(const QModelIndex& l, const QModelIndex& r) const {
    const THBXC_RowModel* m = Rows();
    if (!m || keys_.empty())
        return l.row() < r.row();
    for (const auto& [column, desc] : keys_) {
        const int c = Compare(m->Value(l.row(), column), m->Value(r.row(), column));
        if (c != 0)
            return desc ? c > 0 : c < 0;
    }
    return l.row() < r.row(); // stable: rows equal on every key keep the order read
}
