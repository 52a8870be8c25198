#include "scene/gl/target_switch.h"

#include <epoxy/gl.h>

#include "scene/gl/driver_traits.h"

namespace brasa {

namespace {

// Lets the driver's threads finish with every batch queued so far (target_switch.h).
void settleDriver() {
    // Queues what was drawn; the sync holds the fence of that, the newest batch.
    GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!sync) return;
    // llvmpipe makes even this wait, which GL calls a server one, on the calling thread, under the fence's lock.
    // A client wait would not do: asking a sync's status reads the fence's count without the lock, the very read
    // the fault comes from.
    glWaitSync(sync, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(sync);
}

}  // namespace

TargetSwitch::TargetSwitch() : settles_(DriverTraits::ofCurrentContext().settlesAtTurns) {}

void TargetSwitch::turnTo(FrameTarget next) {
    if (settles_) settleDriver();
    current_ = next;
    ++turns_;
}

}  // namespace brasa
