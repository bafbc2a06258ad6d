#include "app/RunAppViewLink.h"

#include "app/CRunApp.h"

void RunAppViewLink::setView(CRunView* view) {
    app->setView(view);
}

bool RunAppViewLink::startApplication() {
    return app->startApplication();
}

bool RunAppViewLink::playApplication(bool stopAfterInit) {
    return app->playApplication(stopAfterInit);
}

void RunAppViewLink::endApplication() {
    app->endApplication();
}

bool RunAppViewLink::usesDisplayLink() const {
    return (app->gaNewFlags & CRunApp::NEWFLAG_DISPLAYLINK) != 0;
}

int RunAppViewLink::frameRate() const {
    return app->gaFrameRate;
}
