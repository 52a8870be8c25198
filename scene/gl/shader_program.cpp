/*
 * Builds a GL program from two shader sources and turns a failed compile or link into an exception
 * carrying the driver's log. The constructor compiles the vertex stage, then the fragment stage,
 * then links; a step that fails deletes the GL objects made so far before throwing. Construction
 * and destruction both need a current GL context.
 */
#include "scene/gl/shader_program.h"

#include <stdexcept>
#include <vector>

namespace brasa {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length and reports 0 when there is no log, so one
    // zeroed byte at least keeps data() a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Copied out first, since the log goes with the shader object.
        const std::string log = shaderLog(shader);
        glDeleteShader(shader);
        throw std::runtime_error("GlProgram(" + name + "): cannot compile the " +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the vertex shader is
        // released here.
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // The program keeps what it linked; the shader objects are no longer needed either way.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = programLog(program_);
        glDeleteProgram(program_);
        throw std::runtime_error("GlProgram(" + name + "): cannot link: " + log);
    }
}

// Also frees both shaders: still attached, they were only marked for deletion after linking.
GlProgram::~GlProgram() { glDeleteProgram(program_); }

}  // namespace brasa
