#include "extensions/CExtLoader.h"

bool CExtLoader::loadList() { return true; }
