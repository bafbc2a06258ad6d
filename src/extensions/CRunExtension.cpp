/*
 * Ties a run object to its host and run; without a host, both pointers are null.
 */
#include "extensions/CRunExtension.h"

#include "extensions/CExtension.h"
#include "run/CObjInfo.h"

void CRunExtension::initialize(CExtension* host) {
    ho = host;
    rh = host ? host->hoAdRunHeader : nullptr;
}

std::string CRunExtension::description() const {
    return ho && ho->hoOiList ? ho->hoOiList->oilName : std::string();
}
