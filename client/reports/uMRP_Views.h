#pragma once
// The report views the hosts dock, by class name. A view's library registers its class here
// (TMRP_Views::Register with THBX_FormClass::Of<TMRP_D_EV>("TMRP_D_EV")); a class nobody
// registered is docked as a placeholder that names the view it stands for, answers that
// view's code and keeps the commands it was given, so a host is whole before its views are.

#include "thbx_wf.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <map>

class QLabel;

class TMRP_Views {
public:
    void Register(const THBX_FormClass& c);
    void Unregister(const QString& name);
    // The registered class of that name, else the placeholder standing for it.
    THBX_FormClass Class(const QString& name) const;

    // The code that view class answers from FormCFG; empty for a name not known here.
    static QString ViewCode(const QString& name);

    static TMRP_Views& Instance();

private:
    std::map<QString, THBX_FormClass> classes_;
};

// The placeholder of a view that this program does not have yet.
class TMRP_D_Stub : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMRP_D_Stub(const QString& view);

    QString view;
    QString code;
    int32_t subject = 0;  // the machine or group the host gave
    QStringList commands; // "nrsv 3", "tabactive 0" ...
    QLabel* Label1 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return code; }
};
