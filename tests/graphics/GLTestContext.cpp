#include "GLTestContext.h"

GLTestContext::GLTestContext(int width, int height, int majorVersion, bool claimES2)
    : window(openOffscreenWindowES("test", width, height, majorVersion)), es2(claimES2) {
    if (window) window->makeCurrent();
}

void GLTestContext::present() {
    ++presentCount;
    window->present();
}
