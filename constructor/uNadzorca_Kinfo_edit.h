#pragma once
// The editor of a machine's information card (the row of SV_KINFO with the supervisor's
// number): location, registration number, the names of its three document cards, a free
// description and two photos. The row is written with UPDATE OR INSERT in one transaction, so
// a machine whose row is missing gets one; a failed save shows its error and keeps the window.

#include <QtWidgets/QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class THBXC_DSA;
class THBXC_DataObject;
class THBXC_DataViewPhoto;
class THBX_HTMLabel;
class TpFIBDatabase;

class TNadzorca_Kinfo_edit : public QDialog {
    Q_OBJECT
public:
    explicit TNadzorca_Kinfo_edit(QWidget* parent = nullptr);
    ~TNadzorca_Kinfo_edit() override;

    int32_t nrsv = 0;
    bool first = true;
    // The database of the card; nullptr is the program's main database.
    TpFIBDatabase* db = nullptr;
    QTabWidget* pages = nullptr;
    THBX_HTMLabel* header = nullptr;
    QLineEdit* Edit_lokalizacja = nullptr;
    QLineEdit* Edit_no = nullptr;
    QLineEdit* Edit_k1 = nullptr;
    QLineEdit* Edit_k2 = nullptr;
    QLineEdit* Edit_k3 = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    std::unique_ptr<THBXC_DSA> dsa;
    std::unique_ptr<THBXC_DataObject> model;
    std::unique_ptr<THBXC_DataViewPhoto> Foto1, Foto2;

    // The first activation: the row, the photos and the header.
    void FormActivate();
    bool Load();
    // "OK": false (window kept, error shown) when the row could not be written.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;
};
