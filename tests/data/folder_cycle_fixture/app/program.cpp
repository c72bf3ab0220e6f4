// The top of a circle of folders, and a way down to one outside it.
#include "config/settings_store.h"
#include "resources/icons.h"
