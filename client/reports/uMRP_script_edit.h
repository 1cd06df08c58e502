#pragma once
// The editor of an export script's text: the memo with "//" comments in italics, the new-script
// skeleton, the help on the format and the list of data codes. OK closes with Tag 10 (the
// wizard saves the text), "Anuluj" with Tag 0.

#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

class TMRP_script_edit : public QDialog {
public:
    explicit TMRP_script_edit(QWidget* parent = nullptr);

    int Tag = 0;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPlainTextEdit* Memo_help = nullptr;
    QTextBrowser* HTMLabel_codes = nullptr;
    QPushButton* XiButton_skeleton = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    void SetText(const QStringList& lines);
    QStringList Text() const;
    // Replaces the text with the skeleton of a new script.
    void Skeleton();

    static QStringList SkeletonLines();
    static QStringList HelpLines();
    // The data codes with their captions, in blocks, as HTML.
    static QString CodesHtml();
};
