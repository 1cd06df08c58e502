#include "uHBX_Lang.h"

QString THBX_LANG_CORE::fraza(int) const {
    return {};
}
QString THBX_LANG_CORE::frazaL(const QString& text) const {
    return text;
}
