#pragma once
// Readable Qt values and table rows in test failure messages.

#include "test_qt_print.h"

namespace {
// Table rows print as their case name.
template <typename T>
auto operator<<(std::ostream& os, const T& row) -> decltype(void(row.name), os) {
    return os << row.name;
}
} // namespace
