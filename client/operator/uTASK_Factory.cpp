#include "uTASK_Factory.h"

#include "uMES_FacadeLog.h"

TTaskFactory TaskFactory;
TTaskTool TaskTool;

void TTaskFactory::TaskMenadzer(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.TaskMenadzer"), {nrsv});
}

void TTaskFactory::karta_info(int32_t product_id, int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.karta_info"), {product_id, nrsv});
}

void TTaskFactory::TaskWaitView(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.TaskWaitView"), {nrsv});
}

void TTaskFactory::TaskAnaliza(const TMesTaskRec& t, int mode, int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.TaskAnaliza"),
                                     {t.id, mode, nrsv});
}

int32_t TTaskFactory::market_get(int mode) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.market_get"), {mode});
    return 0;
}

void TTaskTool::task_pinfo(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TTaskTool.task_pinfo"), {nrsv});
}

bool TTaskTool::task_use_pinfo(int) const {
    return false;
}
