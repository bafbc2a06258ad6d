/*
 * Gives the caller ownership of a new FrameRunnerStandIn behind the IFrameRunner interface.
 */
#include "platform/FrameRunnerFactory.h"

#include "platform/FrameRunnerStandIn.h"

std::unique_ptr<IFrameRunner> makeFrameRunner(CRunApp& app, CRenderer& renderer) {
    return std::make_unique<FrameRunnerStandIn>(app, renderer);
}
