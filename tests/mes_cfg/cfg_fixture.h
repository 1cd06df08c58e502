#pragma once
// Shared helpers of the configuration tests: texts written as the tests need them; the tables
// go back to their program-start state through the library's own reset.

#include "test_common.h"
#include "mes_state.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <mutex>

namespace cfgtest {

// A text as a test writes it: "\n" lines, UTF-8, no byte-order mark.
inline QByteArray T(const char* text) {
    return QByteArray(text);
}

} // namespace cfgtest
