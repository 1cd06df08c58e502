/*
 * Two kinds of client-side rows are kept here: report rows built in memory and rows pasted from a
 * spreadsheet. For the first, the caller declares the columns, creates the set and then repeats
 * Append, the typed setters and Post; a view, the exporter or a report reads the posted rows. For
 * the second, Add declares columns, SetGrid writes their names into grid row 0, Paste fills the
 * grid and ImportRows picks the rows that count. The pasted values live in the grid's own cells,
 * and asFloat and asInt convert them at each call.
 */
#include "uHBXC_VDS.h"

#include "platform/numtext.h"
#include "platform/rounding.h"
#include "thbx_frozencells.h"
#include "treport.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

// --- THBX_MemTable ---------------------------------------------------------------------------

void THBX_MemTable::AddField(const QString& name, TKind kind, int size) {
    // Columns have to be declared before the first Append: a row takes its width from fields_ at
    // that moment, and Value and data index a stored row by field position without checking its
    // length.
    fields_.push_back({name, kind, size});
}

void THBX_MemTable::CreateDataSet() {
    // The model reset makes attached views drop their indexes before the rows vanish; created_ is
    // what later allows Open to activate the set again.
    beginResetModel();
    rows_.clear();
    pending_.clear();
    editing_ = false;
    created_ = true;
    active_ = true;
    endResetModel();
}

void THBX_MemTable::EmptyDataSet() {
    beginResetModel();
    rows_.clear();
    pending_.clear();
    editing_ = false;
    endResetModel();
}

void THBX_MemTable::Append() {
    // Each column starts as a null QVariant, so one that is not set stays null after Post. On a
    // closed set editing_ stays false, and the setters and Post then do nothing.
    pending_.assign(fields_.size(), QVariant());
    editing_ = active_;
}

void THBX_MemTable::Post() {
    if (!editing_)
        return;
    // The new row's position is its index before the insertion, and Qt requires rows_ to change
    // only between beginInsertRows and endInsertRows.
    const int r = int(rows_.size());
    beginInsertRows(QModelIndex(), r, r);
    rows_.push_back(std::move(pending_));
    endInsertRows();
    pending_.clear();
    editing_ = false;
}

int THBX_MemTable::FieldIndex(const QString& name) const {
    // Names match without regard to case; if a name was declared twice, the first column is found.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool THBX_MemTable::SetValue(const QString& field, const QVariant& v) {
    const int i = FieldIndex(field);
    if (i < 0 || !editing_)
        return false;
    const TField& f = fields_[size_t(i)];
    switch (f.kind) {
    case TKind::Integer:
        // The value is converted to the column's kind on entry; text that is no number becomes 0
        // here.
        pending_[size_t(i)] = v.toInt();
        break;
    case TKind::Float:
        pending_[size_t(i)] = v.toDouble();
        break;
    case TKind::WideString:
        // Size 0 means no limit; with size 3, "ABCDE" is stored as "ABC".
        pending_[size_t(i)] = f.size > 0 ? v.toString().left(f.size) : v.toString();
        break;
    }
    return true;
}

QVariant THBX_MemTable::Value(int row, const QString& field) const {
    const int i = FieldIndex(field);
    if (i < 0 || row < 0 || row >= int(rows_.size()))
        return QVariant();
    return rows_[size_t(row)][size_t(i)];
}

int THBX_MemTable::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must answer 0, otherwise a tree-aware view
    // would descend into the cells.
    return parent.isValid() ? 0 : int(rows_.size());
}

int THBX_MemTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant THBX_MemTable::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(rows_.size()))
        return QVariant();
    return rows_[size_t(index.row())][size_t(index.column())];
}

QVariant THBX_MemTable::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::DisplayRole && o == Qt::Horizontal && section >= 0 &&
        section < int(fields_.size()))
        return fields_[size_t(section)].name;
    return QAbstractTableModel::headerData(section, o, role);
}

// --- THBX_VDSSimple --------------------------------------------------------------------------

THBX_VDSSimple::THBX_VDSSimple() : VDS(std::make_unique<THBX_MemTable>()) {}
THBX_VDSSimple::~THBX_VDSSimple() = default;

void THBX_VDSSimple::AddInt(const QString& aField) {
    VDS->AddField(aField, THBX_MemTable::TKind::Integer, 0);
}

void THBX_VDSSimple::AddFloat(const QString& aField) {
    VDS->AddField(aField, THBX_MemTable::TKind::Float, 0);
}

void THBX_VDSSimple::AddStr(const QString& aField, int aSize) {
    VDS->AddField(aField, THBX_MemTable::TKind::WideString, aSize);
}

void THBX_VDSSimple::CreateDS() {
    VDS->CreateDataSet();
}

void THBX_VDSSimple::ResetDS() {
    // Open restores the active state only if CreateDS has run before, so a reset cannot replace
    // the first CreateDS. The columns stay; the rows and an unposted row go.
    VDS->Close();
    VDS->Open();
    VDS->EmptyDataSet();
}

void THBX_VDSSimple::SInt(const QString& aField, int32_t aValue) {
    VDS->SetValue(aField, aValue);
}

void THBX_VDSSimple::Sfloat(const QString& aField, double aValue) {
    VDS->SetValue(aField, aValue);
}

void THBX_VDSSimple::SStr(const QString& aField, const QString& aValue) {
    VDS->SetValue(aField, aValue);
}

void THBX_VDSSimple::VDfFloatNz(const QString& aField, double aValue, const QString& aFormat) {
    // The result is text, so the column must be declared with AddStr; a numeric column would
    // convert the formatted text back to a number.
    SStr(aField, aValue == 0 ? QString() : myStr.MyFormatFloat(aFormat, aValue));
}

void THBX_VDSSimple::VDfIntNz(const QString& aField, int64_t aValue) {
    SStr(aField, aValue == 0 ? QString()
                             : myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), double(aValue)));
}

void THBX_VDSSimple::VDfTimeNz(const QString& aField, int64_t aTime) {
    // Times below 30 count as nothing: 29 and negative values leave the cell empty, 30 is written.
    SStr(aField, aTime < 30 ? QString() : myTime.SecTcDGM(aTime));
}

TExportSource THBX_VDSSimple::Source() const {
    // The functions hold a plain pointer to the table and read it when called, so rows posted
    // later are seen too, and this object must outlive the source and any report linked to it.
    const THBX_MemTable* t = VDS.get();
    return {[t] { return t->RecordCount(); },
            [t](int row, const QString& field) { return t->Value(row, field); }};
}

void THBX_VDSSimple::LinkReport(vrep::TReport& r) const {
    const TExportSource s = Source();
    r.rowCount = s.rowCount;
    r.value = s.value;
}

// --- THBXC_Import ----------------------------------------------------------------------------

THBXC_Import::THBXC_Import() = default;

bool THBXC_Import::Add(const QString& field, const QString& nazwa, const QString& mode,
                       int cwidth) {
    // idx is both the number of declared columns and the next free slot, so a refused column
    // changes nothing.
    if (idx >= kColumns)
        return false;
    THBXC_Import_Rec& r = cl[size_t(idx)];
    r.use = true;
    r.colName = HBX.LANG ? HBX.LANG->frazaL(nazwa) : nazwa;
    r.colWidth = cwidth;
    r.field = field;
    r.mode = mode;
    ++idx;
    return true;
}

void THBXC_Import::SetGrid() {
    if (!sg)
        return;
    sg->setColumnCount(idx);
    if (sg->rowCount() < 1)
        sg->setRowCount(1);
    // Row 0 holds the column names: no numbered headers of the table beside it, and the names
    // stay while the pasted rows scroll.
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    THBX_FrozenCells::Freeze(sg, 1, 0);
    for (int i = 0; i < idx; ++i) {
        // The table takes ownership of the item and deletes the one it replaces, so SetGrid can be
        // called again.
        sg->setItem(0, i, new QTableWidgetItem(cl[size_t(i)].colName));
        sg->setColumnWidth(i, cl[size_t(i)].colWidth);
    }
}

QString THBXC_Import::Cell(int col, int row) const {
    if (!sg)
        return QString();
    // Cell takes column then row, while the widget wants row then column; a cell that was never
    // written has no item and reads as empty text.
    const QTableWidgetItem* it = sg->item(row, col);
    return it ? it->text() : QString();
}

void THBXC_Import::ColsToClipboard() const {
    QString t;
    for (int i = 0; i < idx; ++i)
        t += Cell(i, 0) + QLatin1Char('\t');
    QGuiApplication::clipboard()->setText(t);
}

QString THBXC_Import::FromClipboard() {
    return Paste(QGuiApplication::clipboard()->text());
}

QString THBXC_Import::Paste(const QString& text) {
    // The count is cleared first, so a paste without a grid leaves nothing to import.
    rows = 0;
    if (!sg)
        return QString();
    QString block = text;
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = block.split(QLatin1Char('\n'));
    // A block ending in a line break leaves an empty last piece after the split; only that one is
    // dropped, blank lines elsewhere stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The header row and at most 200 data rows, each cut to the declared columns: a larger
    // block would only grow the grid past what the window imports.
    if (lines.size() > kMaxRows + 1)
        lines = lines.mid(0, kMaxRows + 1);
    if (sg->rowCount() < lines.size())
        sg->setRowCount(int(lines.size()));
    if (sg->columnCount() < idx)
        sg->setColumnCount(idx);
    // Rows of an earlier, longer paste would otherwise be imported with this one.
    for (int r = 1; r < sg->rowCount(); ++r)
        for (int c = 0; c < sg->columnCount(); ++c)
            delete sg->takeItem(r, c);
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(QLatin1Char('\t'));
        for (int c = 0; c < idx && c < cells.size(); ++c)
            sg->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    const std::vector<int> take = ImportRows();
    rows = int32_t(take.size());
    return rows > 0 ? QStringLiteral("rekordów do dodania: ") + QString::number(rows) : QString();
}

std::vector<int> THBXC_Import::ImportRows() const {
    std::vector<int> out;
    if (!sg)
        return out;
    // Row 0 is the header, so data rows run from 1 to at most 200 even in a taller grid. A row
    // counts only if its first column holds text.
    const int last = std::min(sg->rowCount() - 1, int(kMaxRows));
    for (int r = 1; r <= last; ++r)
        if (!Cell(0, r).isEmpty())
            out.push_back(r);
    return out;
}

QString THBXC_Import::Info() const {
    return QStringLiteral(
               "Formularz pozwala na import danych z arkusza Excela lub pliku tekstowego za "
               "pośrednictwem schowka<br>"
               "Układ kopiowanego arkusza tabeli musi być identyczny jak widoczna na "
               "formularzu tabela.<br>"
               "Jeśli kopiowana tabela pochodzi z pliku tekstowego to kolumny powinny być "
               "rozdzielane tabulatorem.<br>"
               "<br>"
               "Pierwszy wiesz powinien zawierać nagłówki tabeli ale nie zostanie on dodany do "
               "bazy <br>"
               "<b>Jednaorazowo można dodać maksymalnie 200 pozycji</b><br>"
               "<br>") +
           info2;
}

QString THBXC_Import::info() {
    const QString t = Info();
    if (HBX.D)
        HBX.D->OK_Info(t);
    return t;
}

QString THBXC_Import::postep(int sn) const {
    const auto phrase = [](int nr) { return HBX.LANG ? HBX.LANG->fraza(nr) : QString(); };
    return phrase(1107) + QLatin1Char(' ') + QString::number(sn) + QStringLiteral(" z ") +
           QString::number(rows) + QStringLiteral("  ") + phrase(1108);
}

float THBXC_Import::asFloat(int col, int row) const {
    QString t = Cell(col, row).trimmed();
    if (t.isEmpty())
        return 0;
    // A decimal comma is accepted, so "12,5" reads as 12.5. Empty and unreadable text both give 0,
    // which a caller cannot tell from a typed zero.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return plat::ReadSingle(t).value_or(0);
}

int32_t THBXC_Import::asInt(int col, int row) const {
    // The cell passes through single precision, which holds whole numbers exactly up to 16777216.
    return plat::Round32(double(asFloat(col, row)));
}
