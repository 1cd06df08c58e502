// An MES source that reaches sideways into the framework windows.
#include "m.h"
#include "w.h"
