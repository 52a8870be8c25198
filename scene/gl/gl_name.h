#pragma once
// GlName: owns one GL object of a kind (a buffer, a vertex array, a texture, a sampler) and deletes it as it goes, so an
// object made by a constructor that throws later is not left behind in the driver. Needs the context current
// whenever it makes or deletes.

#include <epoxy/gl.h>

namespace brasa {

enum class GlKind { Buffer, VertexArray, Texture, Sampler };

template <GlKind Kind>
class GlName {
public:
    GlName() = default;
    ~GlName() { reset(); }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // Makes a new object, deleting the one held.
    void make() {
        reset();
        if constexpr (Kind == GlKind::Buffer) glGenBuffers(1, &id_);
        else if constexpr (Kind == GlKind::VertexArray) glGenVertexArrays(1, &id_);
        else if constexpr (Kind == GlKind::Texture) glGenTextures(1, &id_);
        else glGenSamplers(1, &id_);
    }
    void reset() {
        if (!id_) return;
        if constexpr (Kind == GlKind::Buffer) glDeleteBuffers(1, &id_);
        else if constexpr (Kind == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
        else if constexpr (Kind == GlKind::Texture) glDeleteTextures(1, &id_);
        else glDeleteSamplers(1, &id_);
        id_ = 0;
    }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

using GlBuffer = GlName<GlKind::Buffer>;
using GlVertexArray = GlName<GlKind::VertexArray>;
using GlTexture = GlName<GlKind::Texture>;
using GlSampler = GlName<GlKind::Sampler>;

}  // namespace brasa
