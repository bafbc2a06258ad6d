// The hidden GL window of the drawing tests, shared with the graphics tests.
#include "../graphics/GLTestContext.cpp"
