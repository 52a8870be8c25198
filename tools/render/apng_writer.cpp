/*
 * Builds an animated PNG from separately encoded frames by rearranging their chunks, without
 * touching the compressed pixels. The frame count and rate are fixed at construction, then
 * addFrame must be called once per announced frame and finish last. The first frame brings the
 * signature, header and palette that hold for the whole file, and later frames are checked against
 * copies of them. Each call gathers its chunks in buffer_ and hands them to the PendingFile in one
 * write.
 */
#include "tools/render/apng_writer.h"

#include <cmath>
#include <stdexcept>

#include "tools/render/png_encoder.h"

namespace brasa::render {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr double kMaxStored = 65535;

void appendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

}  // namespace

// Written as !(fps > 0) so that NaN is refused along with zero and negatives. For 0.4 frames per
// second the delay is 2.5 s: q = 1 gives 3/1, off by 0.5, then q = 2 gives 5/2 exactly and ends
// the search.
FrameDelay frameDelay(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("frameDelay(): expected frames per second above 0");
    const double seconds = 1 / fps;
    if (seconds >= kMaxStored) return {65535, 1};
    // Tries every denominator: the smallest fraction that is nearest wins, so whole frame rates come out
    // as 1/F and 29.97 as 100/2997. A later denominator must be clearly nearer, not nearer by rounding.
    double bestError = INFINITY;
    // Stays the answer when no denominator gives a numerator of at least 1, which happens once
    // 1/fps times 65535 rounds to 0.
    FrameDelay best{1, 65535};
    for (int q = 1; q <= 65535; ++q) {
        const double p = std::round(seconds * q);
        if (p < 1) continue;
        // The numerator only grows with q, so no later denominator can fit in 16 bits either.
        if (p > kMaxStored) break;
        const double error = std::fabs(p / q - seconds);
        if (error < bestError * (1 - 1e-9)) {
            bestError = error;
            best = {static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q)};
            if (error == 0) break;
        }
    }
    return best;
}

// Only a reference to the file is kept, so it must outlive the writer.
ApngWriter::ApngWriter(PendingFile& file, int frameCount, double fps)
    : file_(file), frameCount_(frameCount), delay_(frameDelay(fps)) {
    if (frameCount < 1) throw std::invalid_argument("ApngWriter: expected at least one frame");
}

void ApngWriter::put(const char type[4], std::span<const std::uint8_t> data) { appendPngChunk(buffer_, type, data); }

// Must come right before the image data of its frame. It takes a number from sequence_, which it
// shares with the fdAT chunks: two frames of one IDAT each give fcTL 0, IDAT, fcTL 1, fdAT 2.
void ApngWriter::frameControl(int width, int height) {
    std::vector<std::uint8_t> fc;
    appendBigEndian32(fc, sequence_++);
    appendBigEndian32(fc, static_cast<std::uint32_t>(width));
    appendBigEndian32(fc, static_cast<std::uint32_t>(height));
    appendBigEndian32(fc, 0);  // x offset
    appendBigEndian32(fc, 0);  // y offset
    appendBigEndian16(fc, delay_.numerator);
    appendBigEndian16(fc, delay_.denominator);
    // Every frame covers the whole picture and replaces it: nothing to dispose of or blend with.
    fc.push_back(0);  // APNG_DISPOSE_OP_NONE
    fc.push_back(0);  // APNG_BLEND_OP_SOURCE
    put("fcTL", fc);
}

void ApngWriter::addFrame(std::span<const std::uint8_t> png) {
    if (framesAdded_ == frameCount_)
        throw std::logic_error("ApngWriter::addFrame(): " + std::to_string(frameCount_) + " frames were announced");
    const auto chunks = splitPngChunks(png);
    if (chunks.front().type != "IHDR" || chunks.front().data.size() != 13)
        throw std::logic_error("ApngWriter::addFrame(): the frame does not start with a header");
    const auto ihdr = chunks.front().data;
    // Big-endian bytes: 0, 0, 1, 198 make 256 + 198 = 454. The top byte is widened to unsigned
    // first, so shifting it by 24 cannot run into an int's sign bit.
    const auto width = static_cast<int>(std::uint32_t(ihdr[0]) << 24 | ihdr[1] << 16 | ihdr[2] << 8 | ihdr[3]);
    const auto height = static_cast<int>(std::uint32_t(ihdr[4]) << 24 | ihdr[5] << 16 | ihdr[6] << 8 | ihdr[7]);

    std::span<const std::uint8_t> plte;
    for (const PngChunkView& c : chunks)
        if (c.type == "PLTE") plte = c.data;

    // A frame refused below has changed neither the file nor the counters, since both move only
    // after the checks.
    buffer_.clear();
    if (framesAdded_ == 0) {
        header_.assign(ihdr.begin(), ihdr.end());
        palette_.assign(plte.begin(), plte.end());
        buffer_.insert(buffer_.end(), std::begin(kSignature), std::end(kSignature));
        put("IHDR", ihdr);
        std::vector<std::uint8_t> actl;
        appendBigEndian32(actl, static_cast<std::uint32_t>(frameCount_));
        appendBigEndian32(actl, 0);  // plays: 0 loops forever
        put("acTL", actl);
        if (!plte.empty()) put("PLTE", plte);
    } else if (!std::equal(ihdr.begin(), ihdr.end(), header_.begin(), header_.end())) {
        throw std::logic_error("ApngWriter::addFrame(): frame " + std::to_string(framesAdded_ + 1) +
                               " differs in size or kind from the first");
    } else if (!std::equal(plte.begin(), plte.end(), palette_.begin(), palette_.end())) {
        // The file has one palette, for all its frames.
        throw std::logic_error("ApngWriter::addFrame(): frame " + std::to_string(framesAdded_ + 1) +
                               " has another palette than the first");
    }
    frameControl(width, height);
    for (const PngChunkView& c : chunks) {
        if (c.type != "IDAT") continue;
        // The first frame is also the still image viewers without animation show, so it stays IDAT.
        if (framesAdded_ == 0) {
            put("IDAT", c.data);
        } else {
            // Each IDAT becomes its own fdAT, four bytes longer for the number in front. Other
            // chunks are left behind, including the frame's IEND, which may appear only once, at
            // the end of the file.
            std::vector<std::uint8_t> fd;
            fd.reserve(c.data.size() + 4);
            appendBigEndian32(fd, sequence_++);
            fd.insert(fd.end(), c.data.begin(), c.data.end());
            put("fdAT", fd);
        }
    }
    ++framesAdded_;
    file_.write(buffer_);
}

// The acTL chunk with the announced count went out with the first frame, so a shortfall can only
// be refused here, not corrected.
void ApngWriter::finish() {
    if (framesAdded_ != frameCount_)
        throw std::logic_error("ApngWriter::finish(): " + std::to_string(framesAdded_) + " of " +
                               std::to_string(frameCount_) + " frames were added");
    buffer_.clear();
    put("IEND", {});
    file_.write(buffer_);
}

}  // namespace brasa::render
