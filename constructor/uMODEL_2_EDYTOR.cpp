/*
 * Supplies the shared short-model form with its own keys, without diagram or groups.
 */
#include "uMODEL_2_EDYTOR.h"

TMODEL_2_EDYTOR::TMODEL_2_EDYTOR(QWidget* parent)
    : TKShortModelEditor(QStringLiteral("MODEL_2_EDYTOR"), K_Model2Keys(), false, parent) {
    setObjectName(QStringLiteral("TMODEL_2_EDYTOR"));
}
