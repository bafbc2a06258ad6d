// The hidden GL window of the drawing tests, built into this test program too.
#include "../graphics/GLTestContext.cpp"
