/*
 * Makes the offscreen window's context current on construction if a window was made; present()
 * counts calls before passing them on.
 */
#include "GLTestContext.h"

GLTestContext::GLTestContext(int width, int height, int majorVersion, bool claimES2,
                             bool keepsPicture)
    : window(openOffscreenWindowES("test", width, height, majorVersion)),
      es2(claimES2),
      keepsPicture(keepsPicture) {
    if (window) window->makeCurrent();
}

void GLTestContext::present() {
    ++presentCount;
    window->present();
}
