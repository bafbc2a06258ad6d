#include "graphics/CEffectBank.h"

bool CEffectBank::preLoad(CFile&) { return true; }
