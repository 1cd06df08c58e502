#pragma once
// The export of a list's rows: the exporter a list or report fills with its fields, the table
// of cells made from the rows by each field's mode, and the writers of that table as xlsx,
// CSV (RFC 4180, UTF-8 with BOM), HTML, XML and clipboard text. The export window lives in
// the UI target and installs itself as the exporter's window.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class THBXC_DSA;

struct TExport_set_field {
    QString field;
    QString flabel;
    uint8_t mode =
        0; // 0 text, 1 integer, 2 float, 3 date-time text, 4 duration, 5 date-time, 6 date
    QString bool_f;
    QString bool_true;
};

// The rows to export: a count and one value by row and field name.
struct TExportSource {
    std::function<int()> rowCount;
    std::function<QVariant(int row, const QString& field)> value;
};
// The visible rows of a data-set slot, in the order shown.
TExportSource HBXC_ExportSource(const THBXC_DSA& dsa, int nr);

class THBX_Exporter;
// The export window; the UI target installs it (a program without windows exports nothing).
using TExportWindow = std::function<void(THBX_Exporter& exporter)>;

class THBX_Exporter {
public:
    static constexpr int kFields = 141;

    TExportSource DS;
    QString w_name;
    QString w_iiKey;
    int32_t c_fields = 0;
    std::array<TExport_set_field, kFields> f{};
    bool show_time_selector = false;
    int32_t idx = 0;

    // A field past the 141st is left out.
    void AddField(int mode, const QString& aField, const QString& aLabel);
    void AddStr(const QString& aField, const QString& aLabel);
    void AddInt(const QString& aField, const QString& aLabel);
    void AddFloat(const QString& aField, const QString& aLabel);
    void AddDateTime(const QString& aField, const QString& aLabel);
    void AddDate(const QString& aField, const QString& aLabel);
    // Shows the export window for these fields.
    void Fire();

    static void InstallWindow(TExportWindow window);
};

// One cell of the export table.
struct TExportCell {
    enum Kind : uint8_t { Text, Integer, Number, DateTime, Date };
    Kind kind = Text;
    QString text;     // as shown
    double value = 0; // Integer and Number cells; DateTime and Date: the day-based date-time
};

struct TExportTable {
    QStringList header;
    std::vector<std::vector<TExportCell>> rows;
};

// Time formats of duration fields: 0 "xxD xx:xx:xx", 1 seconds, 2 minutes, 3 hours "0.00".
QStringList HBXC_ExportTimeFormats();
// The cells of every row by the fields' modes; comma turns the decimal point of floats into a
// comma. Only the columns in shown (all when empty) are kept. A text field whose value is a
// number or a date-time (the column's own type) gives a cell of that kind with the same text;
// date-time fields give date-time cells, and a date field a date cell, where they hold a date.
TExportTable HBXC_BuildExportTable(const THBX_Exporter& e, bool comma, int timeFormat,
                                   const std::vector<bool>& shown = {});

QByteArray HBXC_ExportCsv(const TExportTable& t, bool withHeader);
QString HBXC_ExportHtml(const TExportTable& t, const QString& title);
// An XML name made from a label: letters, digits, "_", "-" and "." kept (any other character
// becomes "_"), "_" in front when it does not start with a letter or "_".
QString HBXC_XmlName(const QString& label);
QByteArray HBXC_ExportXml(const TExportTable& t, const QString& listDescription,
                          const QString& recordDescription);
// Tab-separated lines for the clipboard's plain text.
QString HBXC_ExportText(const TExportTable& t);
// Texts are written as strings (a text starting with "=" stays a text; one with line breaks
// in a wrapped cell), numbers as numbers, date-times as date numbers in a date format.
bool HBXC_ExportXlsx(const TExportTable& t, const QString& path, bool withHeader, QString* error);
