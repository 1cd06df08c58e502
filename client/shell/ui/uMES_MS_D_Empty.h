#pragma once
// The place of a dashboard view this program does not have yet: a plain page with the view's
// caption that answers the window framework like any tab and keeps the last command it got.

#include "ihbx_form_interface.h"
#include "thbx_wf.h"

#include <QtWidgets/QWidget>

class QLabel;

class TMES_MS_D_Empty : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Empty(const QString& className);

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return {}; }

    QString class_name;
    QString last_command;
    int32_t last_n1 = 0;
    int32_t last_n2 = 0;
    int32_t command_count = 0;

    // A form class that makes an empty place standing for className.
    static THBX_FormClass Class(const QString& className);

private:
    QLabel* label_ = nullptr;
};
