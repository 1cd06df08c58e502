#pragma once
// The failure report form ("Zgłoszenie awarii"): priority and needed help, the machine's
// check list, a short name, who was told and a description, filed as one failure report
// (kind 3) into the maintenance database: straight into EV with NEW_ZA_GENERATOR stepped after
// the committed insert, or for the Kelda edition through the shared filing routine. A refused
// report is shown and the form stays open with its texts.

#include "platform/tdatetime.h"

#include <QtWidgets/QDialog>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMultiEdit;

// The HTML summary of a direct report (machine, user and the typed name escaped).
QString CMMS_Glabel(const QString& machine, const QString& user, const QString& name, int priority,
                    int help, TDateTime now);
// The first n characters (code points) of s.
QString CMMS_Cut(const QString& s, int n);
// Both maintenance windows index the configuration by their machine: a number outside the
// machine slots is refused with this text rather than read past the array.
bool CMMS_ValidMachine(int nrsv);
QString CMMS_BadMachineText(int nrsv);

class TMCMMS_ZA : public QDialog {
public:
    explicit TMCMMS_ZA(QWidget* parent = nullptr);

    int nrsv = 0;
    int32_t cmms_id = 0;
    QString clista;
    bool first = true;
    int Tag = 0;

    QButtonGroup* rg1 = nullptr;
    QButtonGroup* rg2 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* Memo_lista = nullptr;
    TMultiEdit* MultiEdit_name = nullptr;
    TMultiEdit* MultiEdit_powiadomiono = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // The first activation's work: the machine's id and check list.
    void Prepare();
    // "OK": true when the report was filed (the form closes); false keeps it open.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;
};
