#pragma once
// What every host of the main form does first: the classes its description names and its embedded files.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/image.h"

namespace brasa {

class TApplication;
class ImagePreloader;

// Every resize makes and frees window-sized blocks: a software GL driver keeps the renderer's multisampled
// colour and depth buffers, its resolved picture and the window's own buffers in ordinary heap memory. Left to
// itself, glibc raises its mmap threshold to the largest block freed, and from then on serves such blocks from
// the heap, where the freed ones stay resident for reuse; memory then climbs with each new size for as long as
// the user keeps resizing. A fixed threshold, which also stops it adapting, gives every block of 128 KiB or more
// back to the system the moment it is freed; the top of the heap is trimmed again past 128 KiB, as before the
// start raised that threshold too. The settings are global, for every arena. Made once the first frame is on
// screen (FrameDriver::onFirstFrame): any earlier they slow the start by a tenth, as the large blocks freed while
// the form loads and the first frame is drawn (the decoded images, the driver's staging) would go back to the
// system only to be asked for again and faulted in anew, page by page.
void keepLargeBlocksOffTheHeap();

// Lets the pages of the embedded files (the images as PNG, the descriptions) leave the process's resident
// memory: once the form is read and its images decoded they are read again only to decode an image anew, and
// then come back from the program's file. Kept, they are about 2 MiB of the program's peak.
void releaseEmbeddedFilePages();

// Starts decoding, on a worker thread, the embedded PNG files the main form's description names, so that
// they are ready by the time the form is read. Call it first thing, before opening the window system.
std::unique_ptr<ImagePreloader> decodeFormImagesAhead();

// The PNG files (asset("….png") values) a description names, in the order it names them, each once.
// Throws the parser's DescriptionError on a description it cannot read.
std::vector<std::string> imagesNamedIn(std::string_view description, std::string_view what);

// The program's icon in the five sizes a desktop asks for, 16 to 256 pixels, smallest first.
std::vector<Image> decodeWindowIcons();

// `images`, when given, serves the form's images decoded ahead; it must outlive the form's loading (or the
// caller calls setUpApplication again without it once the forms are made). Other images decode on the spot.
void setUpApplication(TApplication& app, ImagePreloader* images = nullptr);

}  // namespace brasa
