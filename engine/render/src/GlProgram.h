#pragma once
// A linked GLSL program and its uniform locations by name.

#include "Engine/GlApi.h"

#include <string>

namespace Engine {

class GlProgram {
public:
    // Released only by Release(): the context may be gone by the time this object is.
    GlProgram() = default;
    ~GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's words in `error`.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();
    GLuint id() const { return m_id; }
    void Use() const { glUseProgram(m_id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_id, name); }

private:
    GLuint m_id = 0;
};

}  // namespace Engine
