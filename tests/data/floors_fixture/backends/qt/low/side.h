#pragma once
#include "backends/qt/other/other.h"
