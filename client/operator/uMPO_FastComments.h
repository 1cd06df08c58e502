#pragma once
// The picker of prepared fast comments ("Szybkie komentarze"): a data view over table
// CFG_COMMENTS_FAST with the rows of every machine (model 0) and of the machine's model, the
// hidden id and the column "Komentarz". Tag 10 with retstr and topic set when one was chosen
// (an empty text from an empty list), Tag 0 and retstr empty when cancelled.

#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <memory>

class QPushButton;
class THBXC_DataViewSimple;
class TpFIBDatabase;

class TMPO_FastComments : public QDialog {
public:
    // db: the database read (the framework's main database when none is given).
    explicit TMPO_FastComments(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TMPO_FastComments() override;

    int32_t nrsv = 0;
    QString retstr;
    int32_t topic = 0;
    bool first = false;
    int Tag = 0;
    QWidget* Panel_dv = nullptr;
    THBXC_DataObject UDO;
    std::unique_ptr<THBXC_DataViewSimple> UDV;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    // The rows offered on a machine of the given model.
    static QString SelectSql();

    void buildForm();
    // The first activation's read; false (and logged) when the database refused it.
    bool LoadRows();
    void Choose();
    int Rows() const;

protected:
    void showEvent(QShowEvent* e) override;
};
