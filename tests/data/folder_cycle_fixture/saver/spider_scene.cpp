// Back up to the folder the circle started from.
#include "app/form1.h"
#include "saver/spider.h"
