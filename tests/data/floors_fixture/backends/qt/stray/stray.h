#pragma once
#include "backends/qt/high/high.h"
