#include "graphics/CImageBank.h"

bool CImageBank::preLoad() { return true; }
