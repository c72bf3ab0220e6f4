// Included from the circle, leads to none of it: no part of the circle.
#include "platform/settings.h"
