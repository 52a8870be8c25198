#pragma once
// GlStateCache: what GL's blending, face culling and depth test are known to be set to, so that unchanged state
// is not set again. One per renderer, shared by everything that draws in its frames.

#include <epoxy/gl.h>

namespace brasa {

class GlStateCache {
public:
    // The state is not the renderer's between frames: learn it afresh.
    void forget() { *this = GlStateCache{}; }

    void setBlend(bool on) {
        if (blend_ == static_cast<int>(on)) return;
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        blend_ = on;
    }
    void setCull(bool on) {
        if (cull_ == static_cast<int>(on)) return;
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        cull_ = on;
    }
    void setDepth(bool testAndWrite) {
        if (depthTest_ != static_cast<int>(testAndWrite)) {
            testAndWrite ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            depthTest_ = testAndWrite;
        }
        setDepthWrite(testAndWrite);
    }
    void setDepthWrite(bool on) {
        if (depthWrite_ == static_cast<int>(on)) return;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        depthWrite_ = on;
    }

private:
    // -1: unknown.
    int blend_ = -1, cull_ = -1, depthTest_ = -1, depthWrite_ = -1;
};

}  // namespace brasa
