#pragma once
// A framework window.
#include "f.h"
