#pragma once
// The machine information card: its row in SV_KINFO (one row per machine, made with the
// database), read by the card window and the editor, and TMPO_KInfo, the editor of its three
// texts. Each text keeps the time and user of its last change; the editor only updates the
// machine's row and sends no station command.

#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The card row of one machine.
struct TSVKInfoRec {
    bool found = false; // the row exists
    QString description;
    QString regno;
    QString localization;
    int32_t foto1 = 0;
    int32_t foto2 = 0;
    std::array<QString, 3> k;       // texts of cards 1..3
    std::array<QString, 3> kn;      // stored names of cards 1..3
    std::array<TDateTime, 3> kle{}; // last change of each text
    std::array<int32_t, 3> keid{};  // user of that change, 0 when never edited
};

// Reads machine nrsv's row; the error, empty on success (a missing row is no error).
TFIBError MPO_ReadKInfo(TpFIBDatabase* db, int32_t nrsv, TSVKInfoRec& r);
// Writes the three texts with their stamps into machine nrsv's row in one committed
// statement; rows gets the number of rows changed. The error, empty on success.
TFIBError MPO_SaveKInfo(TpFIBDatabase* db, int32_t nrsv, const std::array<QString, 3>& k,
                        const std::array<TDateTime, 3>& kle, const std::array<int32_t, 3>& keid,
                        int* rows);
// The caption of card n (1..3): the stored name, else the plant's default name of that card.
QString MPO_KInfoTabName(int n, const QString& stored);
// A stamp's date-time as the card shows it ("yyyy-mm-dd hh:nn:ss"); empty for no date.
QString MPO_KInfoDateText(TDateTime dt);
// The editor's stamp line of one text: "ostatnia zmiana: <time>  zmienił <user>", the user's
// name from the user cache ("??" when unknown) and escaped.
QString MPO_KInfoStampHtml(TDateTime le, int32_t eid);

class TMPO_KInfo : public QDialog {
public:
    explicit TMPO_KInfo(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int Tag = 0;
    // The stamps of texts 1..3 (d1..d3, ido1..ido3): set on load, moved by a change.
    std::array<TDateTime, 3> d{};
    std::array<int32_t, 3> ido{};
    bool first = true;

    QTabWidget* PageControl1 = nullptr;
    std::array<QPlainTextEdit*, 3> Memo{};
    std::array<QLabel*, 3> HTMLabel{};
    QPushButton* XiButton1 = nullptr; // OK
    QPushButton* XiButton2 = nullptr; // Anuluj

    // Reads the machine's card into the editor; false when the read failed.
    bool Load();
    // "OK": writes the card; closes with Tag 10 once it is committed, else shows the
    // database's reason and stays open with the texts.
    void Save();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool loading_ = false;
};
