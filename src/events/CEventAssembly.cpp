// Assembly of the event lists (being written).
#include "events/CEventProgram.h"

void CEventProgram::assemblePrograms() { bReady = true; }
