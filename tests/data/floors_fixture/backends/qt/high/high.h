#pragma once
#include "backends/qt/low/low.h"
#include "backends/qt/other/other.h"
