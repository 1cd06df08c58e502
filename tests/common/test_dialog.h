#pragma once
// The dialog facade of the tests: keeps what the program would have shown and answers from a
// script, so a test can check both the messages and the path an answer takes.

#include "uHBX_D.h"

#include <deque>

class TTestDialog : public THBX_Dialog {
public:
    TTestDialog();

    // The message boxes and questions in order, as "kind: html" (stop, warning, info, question).
    QStringList shown;
    // The same by kind, as html.
    QStringList stops, warnings, infos, boxes;
    // The boxes and questions asked while a report's reading was active, as in shown: a box
    // must never wait inside one.
    QStringList inReading;
    // Everything the program showed (boxes, notes, passing messages) as plain text, "kind: text".
    QStringList logged;
    // The answer to every question.
    bool answer = false;
    // The answers to the password and touch-keyboard prompts, in order; empty afterwards.
    std::deque<QString> answers;
    int asked = 0; // prompts answered so far
    // The mini-help pages asked for, in order.
    QList<int> helps;

    // How many entries of that kind are logged.
    int Count(const QString& kind) const;

    void OK_Stop(const QString& html) override;
    void OK_Warning(const QString& html) override;
    void OK_Info(const QString& html) override;
    bool YesNo(const QString& html, bool red = false) override;
    QString InfoBox(const QString& html) override;
    QString GetPassword() override;
    QString GetTouchKey(const QString& title, bool as_password) override;
    void FHelpShow(int nr) override { helps << nr; }

private:
    void Box(QStringList& list, const QString& kind, const QString& html);
    void Shown(const QString& kind, const QString& html);
};

// Installs a fresh test dialog behind HBX.D and answers it (the framework owns it).
TTestDialog* InstallTestDialog();
