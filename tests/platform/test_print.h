#pragma once
// Readable Qt values and table rows in test failure messages.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"';
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\')
            *os << c;
        else if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else {
            static const char* hex = "0123456789ABCDEF";
            *os << "\\x" << hex[u >> 4] << hex[u & 15];
        }
    }
    *os << '"';
}

namespace {
// Table rows print as their case name (also in the test names CTest lists).
template <typename T>
auto operator<<(std::ostream& os, const T& row) -> decltype(void(row.name), os) {
    return os << row.name;
}
} // namespace
