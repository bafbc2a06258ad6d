#pragma once
// The sub-application object: a frame object that runs another application of the same file
// inside its rectangle. So far it holds what touch routing reads: whether it is shown and the
// application it runs, which receives the host's touches.

#include <memory>

#include "run/CObject.h"

class CRunApp;

class CVRK : public CObject {
  public:
    CVRK();
    ~CVRK() override;

    bool isVisible() const { return bVisible; }

    std::unique_ptr<CRunApp> subApp;  // the running sub-application, none when it ended
    bool bVisible = false;
};
