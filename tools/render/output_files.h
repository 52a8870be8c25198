#pragma once
// OutputFiles: the files one run writes. Each appears under its name only once complete, and a run that
// fails can take back everything it wrote.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brasa::render {

// A file being written under a temporary name beside its final one; removed unless committed.
class PendingFile {
public:
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    // Throws std::runtime_error naming the final path and the system's reason.
    void write(std::span<const std::uint8_t> bytes);
    const std::string& path() const { return path_; }

private:
    friend class OutputFiles;
    PendingFile(std::string path, std::string tempPath, int fd);
    void close();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
};

class OutputFiles {
public:
    // Opens a temporary file in the folder of `path`. Throws std::runtime_error if it cannot be made.
    PendingFile begin(const std::string& path);
    // Closes the file and gives it its final name, replacing any file of that name.
    void commit(PendingFile& file);
    // begin, write, commit.
    void write(const std::string& path, std::span<const std::uint8_t> bytes);

    // Removes every file committed so far (the run failed); temporaries remove themselves.
    void removeAll();
    const std::vector<std::string>& written() const { return written_; }

private:
    std::vector<std::string> written_;
};

// Empty when files can be made in `dir`, else why not ("no such folder", "not a folder", the system's
// reason). Tries it for real with a file that is removed at once: as root, permission bits say nothing.
std::string whyNotWritable(const std::string& dir);

// Makes `dir` and whichever of its parents are missing, as `mkdir -p` does, and appends each folder it made to
// `made`, outermost first. Empty when `dir` is a folder at the end, else why not: "not a folder" for `dir`
// itself, "\"PART\" is not a folder" for a parent, or the system's reason a part could not be made.
std::string makeFolders(const std::string& dir, std::vector<std::string>& made);

// Takes back what makeFolders made: removes the folders in `made` innermost first, leaving any that are not
// empty (something else was put there).
void removeFolders(const std::vector<std::string>& made);

}  // namespace brasa::render
