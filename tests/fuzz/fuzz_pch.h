// The headers every fuzz target's sources include, parsed once for all of them (a clang
// precompiled header: the Qt headers take most of a source's compile time).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>
