#pragma once
// The OpenGL API of the window's context: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL2) in the browser build. The shaders are written once, in GLSL 3.30;
// GlShaderSource gives them the ES form where the context is ES.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define IDLE_GLES 1
#else
#include <epoxy/gl.h>
#endif

namespace Engine {

// Whether the current context can run the renderer (OpenGL 3.3, or ES 3.0 in the browser);
// `version` says what it offers.
bool GlContextSufficient(int* version = nullptr);

}  // namespace Engine
