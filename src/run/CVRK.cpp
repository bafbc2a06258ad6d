#include "run/CVRK.h"

#include "app/CRunApp.h"

CVRK::CVRK() = default;
CVRK::~CVRK() = default;
