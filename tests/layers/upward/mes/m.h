#pragma once
// An MES header.
#include "f.h"
