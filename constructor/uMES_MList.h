#pragma once
// The four mailing lists of the station's mail engine ("Listy mailowe"), row 1 of CFG_ML: per
// list a name and the addresses, one a line as typed. Lines that do not look like an address
// are marked in the memo but stored all the same. OK writes the four lists in one statement
// and closes with Tag 10; a failed write is shown and the window stays open.

#include <QtWidgets/QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TpFIBDatabase;

class TMES_MList : public QDialog {
public:
    static constexpr int kLists = 4;

    explicit TMES_MList(QWidget* parent = nullptr);

    // The window created, shown modally and freed; the dialog's result.
    static int Execute(QWidget* parent);

    // The database of the lists; HBX.DB's main database unless set.
    TpFIBDatabase* db = nullptr;
    int Tag = 0;
    QTabWidget* pgc = nullptr;
    std::array<QLineEdit*, kLists> names{};
    std::array<QPlainTextEdit*, kLists> memos{};
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Fills the pages from row 1; false (pages left empty) when it could not be read.
    bool Load();
    // Writes the pages into row 1 (made when it is missing); false with the error shown.
    bool Save();
    void OkClick();

    // True when a line looks like a mail address (blank lines are not marked either).
    static bool LooksLikeAddress(const QString& line);

protected:
    void showEvent(QShowEvent* e) override;

private:
    TpFIBDatabase* Db() const;
    bool loaded_ = false;
};
