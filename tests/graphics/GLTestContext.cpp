#include "GLTestContext.h"

GLTestContext::GLTestContext(int width, int height, int majorVersion, bool claimES2)
    : es2(claimES2) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // Keeps the GL library loaded for the whole run, so that the leak checker can still
        // name the driver libraries it finds allocations in.
        SDL_GL_LoadLibrary(nullptr);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    context = SDL_GL_CreateContext(window);
    if (context != nullptr) SDL_GL_MakeCurrent(window, context);
}

GLTestContext::~GLTestContext() {
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
}

void GLTestContext::makeCurrent() {
    SDL_GL_MakeCurrent(window, context);
}

void GLTestContext::present() {
    ++presentCount;
    SDL_GL_SwapWindow(window);
}

Vec2i GLTestContext::size() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

void GLTestContext::resize(int width, int height) {
    SDL_SetWindowSize(window, width, height);
}
