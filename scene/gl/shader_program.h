#pragma once
// GlProgram: a linked vertex + fragment shader pair and the GL program object it owns.

#include <epoxy/gl.h>

#include <string>

namespace brasa {

class GlProgram {
public:
    // Compiles and links; throws std::runtime_error naming the program and the stage, with the driver's
    // log, e.g. "GlProgram(scene): cannot compile the vertex shader: 0:12(3): error: ...".
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program_; }
    // The location of an active uniform, -1 when the program has none of that name (GL ignores -1).
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace brasa
