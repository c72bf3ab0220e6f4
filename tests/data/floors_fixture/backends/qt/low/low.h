#pragma once
#include "backends/qt/high/high.h"
#include "backends/qt/low/side.h"
