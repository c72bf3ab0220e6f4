#include "platform/pixels.h"
#include "saver/spider.h"
