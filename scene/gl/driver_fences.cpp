#include "scene/gl/driver_fences.h"

#include <epoxy/gl.h>

namespace brasa {

void settleDriver() {
    // Queues what was drawn; the sync holds the fence of that, the newest batch.
    GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!sync) return;
    // A server wait, not a client one: asking the sync's status would read the count without the lock too.
    glWaitSync(sync, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(sync);
}

}  // namespace brasa
