#include "tabs_test_app.h"
