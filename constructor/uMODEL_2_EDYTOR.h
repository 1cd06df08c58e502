#pragma once
// The editor of a container model of the on/off-event assistant (mode 2): its assistant.

#include "uMODEL_1_EDYTOR.h"

class TMODEL_2_EDYTOR : public TKShortModelEditor {
    Q_OBJECT
public:
    explicit TMODEL_2_EDYTOR(QWidget* parent = nullptr);
};
