#include "sound/CSoundBank.h"

bool CSoundBank::preLoad() { return true; }
