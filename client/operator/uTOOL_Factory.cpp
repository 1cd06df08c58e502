#include "uTOOL_Factory.h"

#include "uMES_FacadeLog.h"

TToolFactory ToolFactory;

bool TToolFactory::get_tool(int mode) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.get_tool"), {mode});
    retData = TMesTaskRec{};
    return picker && picker(mode, retData);
}

void TToolFactory::Grupy_ex_view(int32_t group_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.Grupy_ex_view"), {group_id});
}

void TToolFactory::kartoteka() {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.kartoteka"));
}

bool TToolFactory::kartoteka_get(int32_t tool_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.kartoteka_get"), {tool_id});
    return false;
}

int32_t TToolFactory::Grupy_ex(bool picker_mode) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TToolFactory.Grupy_ex"),
                                     {picker_mode ? 1 : 0});
    return 0;
}
