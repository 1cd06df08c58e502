#pragma once
// The picker of prepared fast comments ("Szybkie komentarze"): those of every machine (model 0)
// and of the machine's model. Tag 10 with retstr and topic set when one was chosen.

#include "uMPO_Factory.h"

#include <QtWidgets/QDialog>
#include <vector>

class QListWidget;
class QPushButton;

class TMPO_FastComments : public QDialog {
public:
    explicit TMPO_FastComments(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    QString retstr;
    int32_t topic = 0;
    bool first = false;
    int Tag = 0;
    QListWidget* UDV = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void buildForm();
    // Loads the rows on first use.
    void LoadRows();
    void Choose();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<TMPO_FastComment> rows_;
};
