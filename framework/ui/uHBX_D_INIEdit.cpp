/*
 * Edits an ini file in place while keeping its encoding, line ends and untouched lines.
 * TIniEditText does the file work: Load splits the bytes into lines and remembers their format,
 * Text gives the editor its content, and Save writes the edited text using what Load stored. The
 * dialog loads at its first show and saves from Accept after a question. An ed_change flag tells
 * whether there is anything to save.
 */
#include "uHBX_D_INIEdit.h"

#include "hbx_program_face.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"

#include "platform/codepage.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QSyntaxHighlighter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Sections, keys and comments of an ini text in their colours.
class TIniStyler final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Qt calls this for one line at a time. The comment test comes first, so ";a=b" is coloured as
    // a comment and not as a key. A line that starts with "=" has no key and stays plain.
    void highlightBlock(const QString& text) override {
        QTextCharFormat f;
        const QString t = text.trimmed();
        if (t.startsWith(u';')) {
            f.setForeground(QColor(0, 128, 0));
            f.setFontItalic(true);
            setFormat(0, int(text.size()), f);
        } else if (t.startsWith(u'[')) {
            f.setForeground(QColor(0, 0, 160));
            f.setFontWeight(QFont::Bold);
            setFormat(0, int(text.size()), f);
        } else if (const qsizetype eq = text.indexOf(u'='); eq > 0) {
            f.setForeground(QColor(128, 0, 0));
            setFormat(0, int(eq), f);
        }
    }
};

} // namespace

void HBX_IniStyler(QTextDocument* doc) {
    // The document is the parent of the highlighter and deletes it, so no pointer is kept.
    new TIniStyler(doc);
}

bool TIniEditText::Load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray b = f.readAll();
    // A byte order mark decides first, then a check for valid UTF-8; whatever fails both is read
    // as Cp1250. A file of plain ASCII is valid UTF-8, so letters such as "ż" added to it are
    // saved as UTF-8.
    encoding = TEncoding::Utf8;
    if (b.startsWith("\xEF\xBB\xBF")) {
        encoding = TEncoding::Utf8Bom;
        b.remove(0, 3);
    } else if (!plat::IsValidUtf8(b)) {
        encoding = TEncoding::Cp1250;
    }
    // One CRLF anywhere is enough to make CRLF the line end for the whole file; an empty file gets
    // it too.
    lineEnd = b.contains("\r\n") || b.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    finalNewline = b.isEmpty() || b.endsWith('\n');
    raw_ = b.split('\n');
    // A final newline leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". It is
    // dropped here and the newline is put back by Encode.
    if (finalNewline && !raw_.isEmpty())
        raw_.removeLast();
    lines_.clear();
    // The loop works on references, so the carriage return goes from raw_ as well. Encode relies
    // on this, as it adds the line end itself.
    for (QByteArray& r : raw_) {
        if (r.endsWith('\r'))
            r.chop(1);
        lines_.append(encoding == TEncoding::Cp1250 ? plat::FromCp1250(r) : QString::fromUtf8(r));
    }
    return true;
}

QString TIniEditText::Text() const {
    return lines_.join(u'\n');
}

QByteArray TIniEditText::Encode(const QString& text) const {
    QByteArray out;
    if (encoding == TEncoding::Utf8Bom)
        out = "\xEF\xBB\xBF";
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += lineEnd;
        // A line that is unchanged at its position is written with its original bytes, so even
        // bytes that do not survive decoding stay as they were. After an inserted line the
        // following ones no longer match by index and are encoded anew.
        if (i < lines_.size() && lines.at(i) == lines_.at(i))
            out += raw_.at(i);
        else
            out +=
                encoding == TEncoding::Cp1250 ? plat::ToCp1250(lines.at(i)) : lines.at(i).toUtf8();
    }
    if (finalNewline && !lines.isEmpty())
        out += lineEnd;
    return out;
}

bool TIniEditText::Save(const QString& path, const QString& text, QString* error) const {
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of the three steps leaves the old file intact.
    if (!f.open(QIODevice::WriteOnly) || f.write(Encode(text)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

THBX_D_INIEdit::THBX_D_INIEdit(QWidget* parent) : THBX_FrameDialog(parent, false) {
    innerLineWidth = 0;
    setFixedSize(755, 536);
    auto* img = new QLabel(this);
    img->setPixmap(
        dialog_tool.GetGraphic(2).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    img->setFixedSize(32, 32);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setFixedHeight(36);
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setFont(HBX_Font(THBX_Face::Mono, 10));
    new TIniStyler(AdvMemo1->document());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    auto* strip = new QWidget(this);
    XiButton1 = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    auto* head = new QHBoxLayout();
    head->addWidget(img);
    head->addWidget(HTMLabel1, 1);
    auto* row = new QHBoxLayout(strip);
    row->addStretch();
    row->addWidget(XiButton1);
    row->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(AdvMemo1, 1);
    lay->addWidget(Edit1);
    lay->addWidget(strip);
    connect(AdvMemo1, &QPlainTextEdit::textChanged, this, [this] { ed_change = true; });
    connect(XiButton1, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
    dialog_tool.SetYesNoButton(XiButton1, cancel, true);
    dialog_tool.FormPosition(0, this);
}

// The caption and file are read here and not in the constructor, so the caller can set aCaption
// and iniFileName after creating the dialog.
void THBX_D_INIEdit::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    HTMLabel1->SetHTML(aCaption);
    if (QFileInfo(iniFileName).isFile() && file_.Load(iniFileName)) {
        Edit1->setText(iniFileName);
        AdvMemo1->setPlainText(file_.Text());
        AdvMemo1->setReadOnly(false);
    } else {
        // Without a loaded file the memo stays read-only and the accept button is disabled, so
        // that button cannot save over a file that could not be read.
        Edit1->setText(QStringLiteral("Brak pliku"));
        XiButton1->setEnabled(false);
    }
    // Filling the memo fires textChanged and sets the flag, so it is cleared after the text is in.
    ed_change = false;
}

void THBX_D_INIEdit::Accept() {
    // With no changes the question is skipped. Answering no drops the edits but still closes with
    // 10, so that tag does not prove that the file was written.
    if (ed_change && HBX.D->YesNo(QStringLiteral("Zapisać zmiany w pliku ini ?"))) {
        QString err;
        if (!file_.Save(iniFileName, AdvMemo1->toPlainText(), &err)) {
            // Nothing is lost: the window stays open with the edited text.
            HBX.D->OK_Stop(iniFileName.toHtmlEscaped() + QStringLiteral("<br>") +
                           err.toHtmlEscaped());
            return;
        }
        ed_change = false;
    }
    CloseWith(10);
}
