#pragma once
// The one place where the application gets the runner of its frames.

#include <memory>

#include "app/IFrameRunner.h"

class CRenderer;
class CRunApp;

std::unique_ptr<IFrameRunner> makeFrameRunner(CRunApp& app, CRenderer& renderer);
