#pragma once
// One production order (task) as it travels through the programs: the current task of every
// machine inside its current-state row, the task read back from the database by the clients,
// and a new waiting order before it is stored. In memory only; it holds texts.

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <cstdint>

struct TMesTaskRec {
    int32_t id = 0; // 0: no task
    QString id_ean;
    TDateTime change = 0; // when the task became current
    int32_t sv = 0;
    QString nazwa;
    TDateTime plan_end_time = 0;
    QString product_name;
    QString product_name_r;
    int32_t product_id = 0;
    uint8_t product_mode = 0;
    QString snote;
    int32_t tool_id = 0;
    QString tool_name;
    QString tool_name_r;
    int32_t target = 0; // pieces
    int32_t target_start = 0;
    float krotnosc = 0; // pieces per cycle
    int32_t operacje = 0;
    float krotnosc_start = 0;
    float occ = 0; // task cycle time, seconds
    float occ_start = 0;
    int32_t owyd = 0;
    float pakiet = 0; // pieces per pack
    float gramatura = 0;
    float gramatura_start = 0;
    int32_t opt_p = 0; // normative changeover, minutes
    int32_t opt_u = 0; // normative setup, minutes
    int32_t opt_kr = 0;
    QString detal_nr;
    QString program_nr;
    int32_t id_zq = 0;
    QString technologia;
    int32_t market_lista = 0;
    QString market_lista_name;
    int32_t toolex_lista = 0;
    QString toolex_lista_name;
    int32_t id_opp = 0;
    bool ki_use = false;
    int32_t resume_no = 0;
    TDateTime resume_dt = 0;
    uint8_t status = 0;
    TDateTime start = 0;
    TDateTime stop = 0;
};

// The task of a machine whose model works without tasks: no id, every quantity 0, one
// operation per cycle and a cycle time of 1 s, change and resume times at now. The fields
// that the current-state row does not carry keep their values.
void MES_SetEmptyTask(TMesTaskRec& t, TDateTime now);

// The multiplicity as the model's multiplicity mode wants it: 0 one piece per cycle, 1 the
// model's multiplicity, 2 and 3 as the task says.
void MES_NormaliseKrotnosc(TMesTaskRec& t, int krotnosc_mode, float model_kx);

// A number from the database or a file as a single: NaN and values beyond the single range
// would poison every figure derived from them, so NaN becomes 0 and the rest is clamped.
float MES_ToSingle(double v);
