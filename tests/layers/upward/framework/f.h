#pragma once
// A framework header that reaches up twice: into the MES and into its own windows.
#include "platform/p.h"
#include "m.h"
#include "ui/w.h"
#include <QtCore/QString>
