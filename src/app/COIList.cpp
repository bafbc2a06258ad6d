#include "app/COIList.h"

bool COIList::preLoad(CFile&) { return true; }
