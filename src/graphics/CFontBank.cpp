#include "graphics/CFontBank.h"

bool CFontBank::preLoad() { return true; }
