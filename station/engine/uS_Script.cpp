#include "uS_Script.h"

TS_Script S_Script;

bool TS_Script::Compile(const QString&, QString* message) {
    if (message)
        *message = QStringLiteral("the control script interpreter is not available");
    return false;
}
