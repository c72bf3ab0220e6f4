#include "backends/qt/high/high.h"
#include "backends/qt/low/low.h"
