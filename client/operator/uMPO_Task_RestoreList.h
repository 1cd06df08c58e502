#pragma once
// The machine's suspended orders ("Zawieszone zlecenia"), to resume one: a double click asks
// the action dialog (resume mode) and the list closes once it sent.

#include "uMPO_Task_Task.h"

class TMPO_Task_RestoreList : public TMPO_TaskList {
public:
    explicit TMPO_Task_RestoreList(QWidget* parent = nullptr);

    void RowAction() override;

protected:
    QString BaseSql() const override;
};
