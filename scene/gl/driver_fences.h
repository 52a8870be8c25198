#pragma once
// settleDriver(): lets the GL driver's threads finish with every batch of drawing queued so far.
//
// llvmpipe, the software GL of Debian 12 (Mesa 22.3), hands each batch of queued drawing to its rasterizer
// threads with a fence that every thread counts up, under the fence's lock, once its share is drawn. The driver
// reads that count without the lock, and once it is full it may reuse the batch's slot and free the fence at
// the next batch it starts or queues, while the last thread may still be about to unlock it. A thread preempted
// between its count and its unlock (a busy machine) then writes into freed memory: a new object's, or the
// allocator's own, which ends the program with SIGSEGV or SIGABRT ("free(): corrupted unsorted chunks").
//
// A server wait on a sync object takes the lock of the fence of the driver's newest batch, and each thread
// gives the fences up batch after batch, in order: once the wait is over, no thread touches any fence queued
// before. The driver queues a batch wherever the frame changes what it draws into, reads what it drew, or
// rewrites what an earlier batch reads; the renderer settles the driver around those places, so that every
// fence the driver frees has been waited for with its lock. Where the driver would wait for the batch anyway
// (reading the picture, the swap, which the frame's end settles just before) this costs nothing more;
// elsewhere the batch is short. With any other driver the wait is the GPU's own, in order, and costs nothing.
// Needs the context current.

namespace brasa {

void settleDriver();

}  // namespace brasa
