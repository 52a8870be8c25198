/*
 * Puts output files in place by writing a temporary beside the final name and renaming it.
 * OutputFiles::begin hands out a PendingFile that owns the descriptor and the temporary; commit
 * closes it, renames it and records the path, which removeAll uses to undo the run. A PendingFile
 * destroyed before its commit cleans up after itself. The folder functions prepare the destination
 * beforehand and take back the folders they made.
 */
#include "tools/render/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace brasa::render {

namespace {

// "out/a.png" gives "out", "a.png" gives "." and "/a.png" gives "/", which a plain substr would
// leave empty.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot name is hidden from a plain listing, and the process id keeps two runs into one folder apart.
std::string temporaryName(const std::string& path) {
    // In process 4242, "out/fire.png" becomes "out/.fire.png.tmp-4242". Staying in the same folder
    // keeps the later rename within one file system, as rename() requires.
    const std::string folder = folderOf(path);
    return (folder == "/" ? "" : folder) + "/." + baseOf(path) + ".tmp-" + std::to_string(::getpid());
}

// The error number is an argument so that it is read before the message is built, which could
// change errno.
[[noreturn]] void failWriting(const std::string& path, int error) {
    throw std::runtime_error("cannot write \"" + path + "\": " + std::strerror(error));
}

}  // namespace

PendingFile::PendingFile(std::string path, std::string tempPath, int fd)
    : path_(std::move(path)), tempPath_(std::move(tempPath)), fd_(fd) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)), tempPath_(std::move(other.tempPath_)), fd_(other.fd_) {
    // The source must be left owning nothing, or its destructor would close the descriptor and
    // delete the temporary now held here. A moved-from string is not sure to be empty, hence the
    // clear().
    other.fd_ = -1;
    other.tempPath_.clear();
}

PendingFile::~PendingFile() {
    close();
    // An empty tempPath_ marks a file that was committed or moved away.
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void PendingFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PendingFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) throw std::logic_error("PendingFile::write(): \"" + path_ + "\" is closed");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failWriting(path_, errno);
        }
        // write() may take only part: if 60 of 100 bytes go out, the next round offers the other
        // 40.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

PendingFile OutputFiles::begin(const std::string& path) {
    std::string temp = temporaryName(path);
    // A leftover of an earlier run that was killed outright has the same name only if it had our id.
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if the name exists, so the run never writes into a file it did
    // not create.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) failWriting(path, errno);
    return PendingFile(path, std::move(temp), fd);
}

void OutputFiles::commit(PendingFile& file) {
    // close() can report a write the system had deferred.
    const int fd = file.fd_;
    // Given up before the close, so that the destructor does not close the same number again if
    // this throws.
    file.fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) failWriting(file.path_, errno);
    if (::rename(file.tempPath_.c_str(), file.path_.c_str()) != 0) failWriting(file.path_, errno);
    // Cleared only after the rename worked; until then a throw leaves the destructor to delete the
    // temporary.
    file.tempPath_.clear();
    written_.push_back(file.path_);
}

// If writing or committing throws, the local file's destructor removes the temporary.
void OutputFiles::write(const std::string& path, std::span<const std::uint8_t> bytes) {
    PendingFile file = begin(path);
    file.write(bytes);
    commit(file);
}

void OutputFiles::removeAll() {
    for (const std::string& path : written_) ::unlink(path.c_str());
    written_.clear();
}

std::string whyNotWritable(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return errno == ENOENT ? "no such folder" : std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    const std::string probe = (dir == "/" ? "" : dir) + "/.brasa-render-probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? std::string() : std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string makeFolders(const std::string& name, std::vector<std::string>& made) {
    std::string dir = name;
    while (dir.size() > 1 && dir.ends_with('/')) dir.pop_back();
    // Each prefix ending before a slash, then the whole path: "a/b/c" is "a", "a/b", "a/b/c".
    std::size_t end = 0;
    while (end < dir.size()) {
        // Searching from end + 1 steps over a leading slash: "/a/b" gives "/a", then "/a/b". For
        // "a//b" the middle part is "a/", skipped below.
        end = dir.find('/', end + 1);
        if (end == std::string::npos) end = dir.size();
        const std::string part = dir.substr(0, end);
        if (part.empty() || part.ends_with('/')) continue;  // the root, or a doubled slash
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            if (errno != ENOENT) return "cannot reach \"" + part + "\": " + std::strerror(errno);
            // Another process may make it in between; what counts is that it is a folder afterwards.
            if (::mkdir(part.c_str(), 0777) == 0) {
                // Noted at once, so that when a deeper part fails the caller can still remove this
                // one.
                made.push_back(part);
                continue;
            }
            if (errno != EEXIST) return "cannot make \"" + part + "\": " + std::strerror(errno);
            // The first stat() failed and left st unfilled, so it is read again before the folder
            // test.
            if (::stat(part.c_str(), &st) != 0) return "cannot reach \"" + part + "\": " + std::strerror(errno);
        }
        // The short form is for the whole path, which checkDestinations() already names in its
        // message.
        if (!S_ISDIR(st.st_mode)) return end == dir.size() ? "not a folder" : "\"" + part + "\" is not a folder";
    }
    return {};
}

void removeFolders(const std::vector<std::string>& made) {
    // Inner folders go first because rmdir() removes only empty ones; for the same reason the
    // run's files must be deleted before this call.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
}

}  // namespace brasa::render
