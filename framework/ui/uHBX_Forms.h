#pragma once
// What the framework's own windows (users, dictionaries, photos, database maintenance) share:
// phrases by number and by marker, the filter-box colours, and the installer that hands the
// windowed implementations to the framework core.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

// Phrase nr, or fallback while no phrase table is loaded.
QString HBXF_Phrase(int nr, const QString& fallback = {});
// The text translated by its "^L" marker, the marker removed when no phrase table is loaded.
QString HBXF_Text(const QString& text);
// White when empty, light green when rows were found, light red when none.
void HBXF_FilterColor(QLineEdit* box, int rows);
// A push button of these windows: object name, caption translated by its marker, added to
// the layout; Enter does not press it.
class QLayout;
class QPushButton;
QPushButton* HBXF_Button(QWidget* parent, QLayout* into, const char* name, const QString& text);
// "OK" closes the dialog with tag 10 once save answers true; "Anuluj" with tag 0.
class QDialog;
void HBXF_OkCancel(QDialog* d, QPushButton* ok, QPushButton* cancel, int& tag,
                   std::function<bool()> save);
// The image of JPEG (or other picture) bytes through the size-checked reader; a null image
// when they do not decode or are too large. what names them in the log line.
class QImage;
QImage HBXF_DecodeImage(const QByteArray& bytes, const QString& what = QStringLiteral("photo"));
// The image as JPEG bytes; empty for a null image.
QByteArray HBXF_EncodeJpeg(const QImage& image, int quality = 90);

// The rows a statement read, copied out of its query so the query can run the next one.
class TpFIBQuery;
class QTableWidget;
struct THBXF_Rows {
    QStringList fields; // upper case
    std::vector<std::vector<QVariant>> rows;
    int Field(const QString& name) const { return int(fields.indexOf(name.toUpper())); }
    bool HasField(const QString& name) const { return Field(name) >= 0; }
    QVariant Value(int row, const QString& name) const;
    int Count() const { return int(rows.size()); }
};
THBXF_Rows HBXF_ReadRows(TpFIBQuery* q);
// One table row per row, one column per field (empty: a blank column); the row's ID goes into
// the first cell's user data; a KOLOR field other than 0 colours the row (00BBGGRR).
void HBXF_FillTable(QTableWidget* t, const THBXF_Rows& rows, const QStringList& fields);
// The table row whose ID is id, -1 when none.
int HBXF_RowOfId(const THBXF_Rows& rows, int32_t id);

// Installs the windows of the user layer, the dictionaries, the photo base and the database
// layer into HBX, and the photo base's full JPEG decode.
void HBX_InstallFrameworkWindows();
