/*
 * Collects helpers that the framework's windows share: phrase lookup with fallbacks, button
 * wiring, picture conversion, and copying query results into tables. Query data takes two steps,
 * first into a plain row set that no longer needs the query, then into table items that carry the
 * record's ID. The last function connects the window implementations to the core objects, which
 * must already exist by then, as missing ones are skipped.
 */
#include "uHBX_Forms.h"

#include "thbx_dic.h"
#include "thbx_fotoid.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_CORE_DB_Forms.h"
#include "uHBX_DIC_Forms.h"
#include "uHBX_FotoID_Forms.h"
#include "uHBX_Lang.h"
#include "uHBX_USR_Forms.h"
#include "thbx_imagereader.h"

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

QString HBXF_Phrase(int nr, const QString& fallback) {
    const QString s = HBX.LANG ? HBX.LANG->fraza(nr) : QString();
    return s.isEmpty() ? fallback : s;
}

QString HBXF_Text(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("\\^L\\d+"));
    // Text without a marker is returned without a lookup. When the language table is missing or
    // gives nothing, the markers are cut out so that they do not reach the user: "^L12 Save"
    // becomes "Save".
    if (!text.contains(QLatin1String("^L")))
        return text;
    const QString s = HBX.LANG ? HBX.LANG->frazaL(text) : QString();
    if (!s.isEmpty())
        return s;
    return QString(text).remove(marker).trimmed();
}

void HBXF_FilterColor(QLineEdit* box, int rows) {
    const uint32_t c = TmyFibDataBase::FiltrEditColor(rows, box->text());
    QPalette p = box->palette();
    // The lowest byte of the colour is red and the third is blue, so 0x0000FF paints pure red. The
    // raw number is also kept as a property of the box.
    p.setColor(QPalette::Base, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    box->setPalette(p);
    box->setProperty("filterColor", c);
}

QPushButton* HBXF_Button(QWidget* parent, QLayout* into, const char* name, const QString& text) {
    auto* b = new QPushButton(HBXF_Text(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // could then press one.
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

void HBXF_OkCancel(QDialog* d, QPushButton* ok, QPushButton* cancel, int& tag,
                   std::function<bool()> save) {
    // The tag is captured by reference, so the variable must live as long as the dialog can still
    // receive clicks. When save returns false the dialog stays open and the tag keeps its value.
    QObject::connect(ok, &QPushButton::clicked, d, [d, &tag, save = std::move(save)] {
        if (save()) {
            tag = 10;
            d->accept();
        }
    });
    QObject::connect(cancel, &QPushButton::clicked, d, [d, &tag] {
        tag = 0;
        d->reject();
    });
}

QImage HBXF_DecodeImage(const QByteArray& bytes, const QString& what) {
    return THBX_ImageReader::FromData(bytes, what);
}

// An empty array stands for both a null picture and a failed write, so the caller tests only for
// emptiness.
QByteArray HBXF_EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(quality);
    if (!w.write(image))
        return {};
    return out;
}

QVariant THBXF_Rows::Value(int row, const QString& name) const {
    // An unknown column or a row out of range gives an invalid QVariant, which converts to an
    // empty string or 0.
    const int f = Field(name);
    if (f < 0 || row < 0 || row >= Count())
        return {};
    return rows[size_t(row)][size_t(f)];
}

THBXF_Rows HBXF_ReadRows(TpFIBQuery* q) {
    // A missing or closed query gives an empty set. Otherwise names are stored in upper case and
    // the query is read from its first record, which leaves it standing at the end.
    THBXF_Rows r;
    if (!q || !q->IsOpen())
        return r;
    for (int i = 0; i < q->FieldCount(); ++i)
        r.fields << q->FieldName(i).toUpper();
    for (q->First(); !q->Eof(); q->Next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(q->FieldCount()));
        for (int i = 0; i < q->FieldCount(); ++i)
            row.push_back(q->Fields(i).Value());
        r.rows.push_back(std::move(row));
    }
    return r;
}

void HBXF_FillTable(QTableWidget* t, const THBXF_Rows& rows, const QStringList& fields) {
    // Dropping to zero rows first deletes the old items along with their colours and IDs.
    t->setRowCount(0);
    t->setRowCount(rows.Count());
    const bool coloured = rows.HasField(QStringLiteral("KOLOR"));
    for (int r = 0; r < rows.Count(); ++r) {
        const uint32_t c = coloured ? rows.Value(r, QStringLiteral("KOLOR")).toUInt() : 0;
        // The table must have its columns already, as fields beyond them are ignored. An empty
        // field name makes a blank cell.
        for (int col = 0; col < fields.size() && col < t->columnCount(); ++col) {
            auto* item = new QTableWidgetItem(
                fields[col].isEmpty() ? QString() : rows.Value(r, fields[col]).toString());
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // Zero means no colour, so black cannot be used as a row background.
            if (c != 0)
                item->setBackground(
                    QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
            // The first cell carries the record's ID, so a selected row can be traced back to its
            // record.
            if (col == 0)
                item->setData(Qt::UserRole, rows.Value(r, QStringLiteral("ID")));
            t->setItem(r, col, item);
        }
    }
}

int HBXF_RowOfId(const THBXF_Rows& rows, int32_t id) {
    // The first match wins, and -1 means not found. A row with no readable ID counts as 0.
    for (int r = 0; r < rows.Count(); ++r)
        if (rows.Value(r, QStringLiteral("ID")).toInt() == id)
            return r;
    return -1;
}

void HBX_InstallFrameworkWindows() {
    if (HBX.USR)
        HBX.USR->InstallWindows(std::make_unique<THBX_USR_WindowsUI>());
    if (HBX.DIC)
        HBX.DIC->InstallWindows(std::make_unique<THBX_DIC_WindowsUI>());
    if (HBX.DBTool)
        HBX.DBTool->InstallWindows(std::make_unique<THBX_DBWindowsUI>());
    if (HBX.FotoID) {
        HBX.FotoID->InstallWindows(std::make_unique<THBX_FotoID_WindowsUI>());
        HBX.FotoID->IsJpeg = [](const QByteArray& b) {
            // The quick test comes first, so bytes it turns down are not decoded. Those that pass
            // must also decode as a JPEG picture.
            if (!THBX_FotoID::LooksLikeJpeg(b))
                return false;
            return !THBX_ImageReader::FromData(b, QStringLiteral("photo"), "jpeg").isNull();
        };
    }
}
