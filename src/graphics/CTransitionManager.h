#pragma once
// The application's transition manager: frames and objects ask it for their fades. The player
// has no transition effect, so every request answers none and fades end at once.

#include <memory>

#include "graphics/CTrans.h"

class CObject;
class CRenderer;
class CRunApp;
class CTransitionData;

class CTransitionManager {
  public:
    explicit CTransitionManager(CRunApp* app) : app(app) {}

    // The transition from the start picture to the end picture (type 0 frame, 1 object), or
    // none; with none, the pictures the request owned are released.
    std::unique_ptr<CTrans> createTransition(const CTransitionData& data, CRenderer* renderer,
                                             TransPictures pictures, int type);
    // An object's fade-in or fade-out: its picture and the fade colour's silhouette drawn into
    // two targets of its image size, given to createTransition. None when the object has no
    // such fade, no sprite and no animation, or no size.
    std::unique_ptr<CTrans> startObjectFade(CObject* object, bool fadeOut);

    CRunApp* app;
};
