#pragma once
// The editor of the station's control script ("Edytor skryptu"): the script of row 1 of CFG_CFG
// with its on/off switch, Pascal colouring, the list of the station's script routines on
// ctrl+space, the routine under the cursor, and a compile against that interface that marks
// the line of the first error. Only a script that compiles is stored; the constructor never
// runs it.

#include "platform/pascal/pascal_script.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QDialog>

class QCheckBox;
class QCompleter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QToolBar;
class TpFIBDatabase;

// The framework memo styler's block words and "//" comments, completed with the rest of the
// script language: every reserved word, strings, numbers and the { } and (* *) comments, which
// may run over several lines.
class TPascalScriptStyler final : public QSyntaxHighlighter {
public:
    explicit TPascalScriptStyler(QTextDocument* doc);
    static bool IsReserved(const QString& lowerWord);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat keyword_, comment_, string_, number_;
};

class TScript_Edit : public QDialog {
public:
    struct TErrorPoint {
        int line = 0; // 1-based, 0 when none
        int col = 0;
    };

    explicit TScript_Edit(QWidget* parent = nullptr);
    ~TScript_Edit() override;

    // The editor created, shown modally and freed; the dialog's result. scriptUse gets the
    // check box as it stood at the close, saved or not (the system page's label follows it).
    static int Execute(QWidget* parent, bool* scriptUse = nullptr);
    // The text a new script starts with.
    static QStringList Skeleton();

    // The database of row 1; HBX.DB's main database unless set.
    TpFIBDatabase* db = nullptr;
    bool echanged = false;
    TErrorPoint errorpoint;
    bool script_not_compiled = true;
    bool first = true;

    QCheckBox* CheckBox_use = nullptr; // "Skrypt aktywny"
    QLabel* Label_hint = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* Label_length = nullptr;
    QPushButton* Button_compile = nullptr; // "Kompiluj"
    QPushButton* Button_save = nullptr;    // "Kompiluj i zapisz", tag 1
    QPushButton* Button_ok = nullptr;      // "OK", tag 0
    QPushButton* Button_cancel = nullptr;  // "Anuluj"
    QPlainTextEdit* Memo = nullptr;
    QPlainTextEdit* Memo_error = nullptr;
    QLabel* Panel_info = nullptr;
    QCompleter* Completer = nullptr;
    QTimer Timer; // the word at the cursor, every 400 ms

    // The completion list: group titles and one line per routine of the script interface.
    const QStringList& CompletionLines() const { return lines_; }

    // First activation: the switch and the text of row 1 (the skeleton when it is empty).
    void Load();
    // Compiles the memo; on a failure the cursor stands on the error and its line is marked.
    bool Compile();
    // "OK" (tag 0) and "Kompiluj i zapisz" (tag 1): compiles, stores text and switch together.
    bool SaveClick(int tag);
    // Tool bar commands 1..7: cut, copy, paste, undo, redo, find, find and replace.
    void ToolClick(int tag);
    // The word at the cursor and the first completion line (from the second on) holding it.
    QString WordAtCursor() const;
    QString LineForWord(const QString& word) const;
    void TimerTick();
    // Shows the completion list at the cursor (ctrl+space).
    void ShowCompletion();
    // The line marked as the error line, 0 when none.
    int MarkedLine() const;

    // Finds text from the cursor on; false when there is no further match.
    bool FindNext(const QString& text);
    // Replaces every match of text; the count replaced.
    int ReplaceAll(const QString& text, const QString& with);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public:
    void reject() override;

private:
    void Register();
    void MarkLine(int line);
    bool Store();
    bool MayClose();
    void InsertCompletion(const QString& line);
    void FindDialog(bool replace);
    pas::TScript fs_;
    QStringList lines_;
    QStringListModel* model_ = nullptr;
    int marked_ = 0;
    bool closing_ = false;
};
