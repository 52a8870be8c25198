#pragma once
// TargetSwitch: the one door through which a frame changes what GL draws into (the window, the multisampled
// picture, the texture it is resolved into), reads the window back or rewrites what an earlier batch drew with;
// and the only code that works around the software GL driver's fence fault, on that driver alone (which driver
// has it is told by its traits, driver_traits.h).
//
// The fault, in llvmpipe of Mesa 22.3 (Debian 12), the version read: the driver hands each batch of queued
// drawing to its rasterizer threads with a fence that every thread counts up, under the fence's lock, once its
// share is drawn. The driver reads that count without the lock, and once it is full it may reuse the batch's slot
// and free the fence at the next batch it starts or queues, while the last thread may still be about to unlock
// it. A thread preempted between its count and its unlock (a busy machine) then writes into freed memory: a new
// object's, or the allocator's own, which ends the program with SIGSEGV or SIGABRT ("free(): corrupted unsorted
// chunks"). Debian 13 ships Mesa 25.0, which was not read: whether it still has the fault is not known, so every
// llvmpipe is treated alike. Other drivers (hardware ones, whose fences the GPU signals in order) need nothing;
// nor is GL over Vulkan settled, though it may rasterize with llvmpipe's threads (driver_traits.cpp says why).
//
// The driver queues a batch wherever the frame turns to another target, reads back what it drew, or rewrites
// what a queued batch reads. Before each such turn, on llvmpipe, the switch settles the driver: it queues the
// batch drawn so far behind a sync object and waits for that sync. On llvmpipe that wait is made on the calling
// thread, under the lock of the newest batch's fence, until every rasterizer thread has drawn its share; the
// threads give the fences up batch after batch, in order, so once the wait is over no thread touches a fence
// queued before, and the driver may free them. The wait is nearly a glFinish(): a frame turns 5 to 7 times, and
// each turn waits for the drawing before it (bench/README.md has what it costs). One batch lies between two
// settles, which is what the driver needs; a frame that turned without asking the switch would leave two.
// Needs the context current.

#include <cstdint>

namespace brasa {

// What a frame turns to.
enum class FrameTarget {
    Window,             // the window's framebuffer: its clear, the copies into it, the layers
    Picture,            // the multisampled picture of a 3D view, and the buffers its plan rewrites first
    PictureIntoWindow,  // the picture's samples averaged straight into the window
    ResolvedPicture,    // the picture's samples averaged into the texture that is then copied into the window
    ReadBack,           // the window's pixels read back
    Upload,             // a texture an earlier batch drew with, rewritten; an image's or mesh's upload replaced
};

class TargetSwitch {
public:
    // For the current context's driver (DriverTraits::ofCurrentContext()).
    TargetSwitch();
    // Settling at each turn or not (DriverTraits::settlesAtTurns).
    explicit TargetSwitch(bool settles) : settles_(settles) {}

    // The frame is about to turn to `next`: on the driver with the fault, its threads first finish with every
    // batch queued so far. The caller makes the turn itself, right after.
    void turnTo(FrameTarget next);

    // Whether this driver is settled at each turn.
    bool settles() const { return settles_; }
    // The target the frame last turned to.
    FrameTarget current() const { return current_; }
    // Turns made since the switch was made.
    std::uint64_t turns() const { return turns_; }

private:
    bool settles_;
    FrameTarget current_ = FrameTarget::Window;
    std::uint64_t turns_ = 0;
};

}  // namespace brasa
