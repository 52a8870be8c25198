#include "scene/gl/window_copy.h"

#include "scene/gl/shaders.h"

namespace brasa {

GlWindowCopy::GlWindowCopy(GlStateCache& state)
    : state_(state), copy_("copy", shaders::kCopyVertex, shaders::kCopyFragment) {
    copyTopRowFirst_ = copy_.uniform("uTopRowFirst");
    glUseProgram(copy_.id());
    glUniform1i(copy_.uniform("uImage"), 0);
    glUseProgram(0);
    // Core profile draws need a vertex array bound even when the shader makes its own vertices.
    emptyVertexArray_.make();
}

void GlWindowCopy::startFrame(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    draws_ = 0;
}

void GlWindowCopy::copy(GLuint texture, int x, int y, int width, int height, bool topRowFirst, bool blend) {
    // GL counts window rows from the bottom; callers count from the top.
    glViewport(x, windowHeight_ - y - height, width, height);
    state_.setCull(false);
    state_.setDepth(false);
    state_.setBlend(blend);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(copy_.id());
    glUniform1i(copyTopRowFirst_, topRowFirst ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    drawQuad();
}

void GlWindowCopy::upscale(GLuint texture, int textureWidth, int textureHeight, UpscaleFilter filter, int x, int y,
                           int width, int height, bool blend) {
    if (!linearSampler_) {
        // Both filters read the picture through a linear filter (the cubic in pairs of texels); the texture
        // itself stays nearest, for the copy that puts a whole picture into the window one to one.
        linearSampler_.make();
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    const bool cubic = filter == UpscaleFilter::CatmullRom;
    if (cubic && !upscale_) {
        upscale_.emplace("upscale", shaders::kCopyVertex, shaders::kUpscaleFragment);
        glUseProgram(upscale_->id());
        glUniform1i(upscale_->uniform("uImage"), 0);
        glUniform1i(upscale_->uniform("uTopRowFirst"), 0);
        upscaleSourceSize_ = upscale_->uniform("uSourceSize");
    }
    glViewport(x, windowHeight_ - y - height, width, height);
    state_.setCull(false);
    state_.setDepth(false);
    state_.setBlend(blend);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (cubic) {
        glUseProgram(upscale_->id());
        glUniform2f(upscaleSourceSize_, static_cast<float>(textureWidth), static_cast<float>(textureHeight));
    } else {
        glUseProgram(copy_.id());
        glUniform1i(copyTopRowFirst_, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, linearSampler_.id());
    drawQuad();
    glBindSampler(0, 0);
}

void GlWindowCopy::drawQuad() {
    glBindVertexArray(emptyVertexArray_.id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++draws_;
    glBindVertexArray(0);
    glUseProgram(0);
    glViewport(0, 0, windowWidth_, windowHeight_);
}

}  // namespace brasa
