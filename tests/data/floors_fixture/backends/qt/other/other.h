#pragma once
#include "backends/qt/top.h"
