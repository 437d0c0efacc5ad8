#pragma once

// The web build's stand-in for the desktop GL loader's header: the renderer uses only
// names that OpenGL ES 3.0 (WebGL2) has, and the toolchain's GLES 3 header declares them.
#include <GLES3/gl3.h>
