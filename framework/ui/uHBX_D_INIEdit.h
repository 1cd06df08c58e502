#pragma once
// The ini-file editor. It edits the file's text, and writes it back the way the platform's
// ini files are written: in the encoding found (UTF-8 with or without BOM, or Windows-1250),
// with the line ends found, every line the user did not touch byte for byte as it was, through
// a save-and-rename that keeps the file's permissions (serwer.ini is 0600).

#include "thbx_dialog_frame.h"

#include <QtCore/QByteArrayList>

class QLineEdit;
class QPlainTextEdit;
class THBX_HTMLabel;

// The file's text and how it was written.
class TIniEditText {
public:
    enum class TEncoding { Utf8, Utf8Bom, Cp1250 };

    // False when the file does not exist or cannot be read.
    bool Load(const QString& path);
    QString Text() const; // lines joined with "\n"
    // The bytes for an edited text, keeping encoding, line ends and untouched lines.
    QByteArray Encode(const QString& text) const;
    // Save-and-rename; false with the reason when the file cannot be written.
    bool Save(const QString& path, const QString& text, QString* error) const;

    TEncoding encoding = TEncoding::Utf8;
    QByteArray lineEnd = "\r\n";
    bool finalNewline = true;

private:
    QByteArrayList raw_; // the original lines without their ends
    QStringList lines_;  // the same, decoded
};

class QTextDocument;
// Colours the sections, keys and comments of an ini text in the document.
void HBX_IniStyler(QTextDocument* doc);

class THBX_D_INIEdit : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_INIEdit(QWidget* parent = nullptr);

    QString iniFileName;
    QString aCaption;
    bool ed_change = false;

    QPlainTextEdit* AdvMemo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* XiButton1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Accept();
    bool first = true;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    TIniEditText file_;
};
