/*
 * Turns a vertex and a fragment source into one linked GL program. Build drops the program it
 * held, compiles both stages through Compile, then links them. Each failing step puts the driver's
 * log in the error string and leaves the id at 0, so a nonzero id after Build means a linked
 * program. All of it needs a current GL context.
 */
#include "GlProgram.h"

#include <cstring>
#include <vector>

namespace Engine {

namespace {

#if IDLE_GLES
// The shaders are GLSL 3.30; an ES 3.0 context (WebGL2) takes them as GLSL ES 3.00, whose
// preamble names the version and the default precisions. The source's own version line goes.
constexpr const char* c_EsPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n"
    "precision highp sampler2DArray;\n";
#endif

// Returns a shader the caller must delete, or 0 with `error` set; on success `error` is left
// untouched.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
#if IDLE_GLES
    const char* body = source;
    if (std::strncmp(body, "#version", 8) == 0) {
        const char* lineEnd = std::strchr(body, '\n');
        // With no newline after the version line, the body becomes the empty string at the
        // terminator.
        body = lineEnd ? lineEnd + 1 : body + std::strlen(body);
    }
    const char* parts[2] = {c_EsPreamble, body};
    glShaderSource(shader, 2, parts, nullptr);
#else
    glShaderSource(shader, 1, &source, nullptr);
#endif
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A reported length of 0 still gives one zero byte, so the log reads as an empty C string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

void GlProgram::Release() {
    if (m_id) glDeleteProgram(m_id);
    m_id = 0;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    Release();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    glLinkProgram(m_id);
    // Deleting an attached shader only flags it; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(m_id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    Release();
    return false;
}

}  // namespace Engine
