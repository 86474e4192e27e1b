// Whole-file reading and the safe writer that every data file goes through.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::platform {

enum class ReadOutcome {
    Read,
    Missing,  // no such file
    NotAFile, // a folder, FIFO, device or socket: never read (a FIFO would wait for ever)
    TooLarge, // more than the caller's limit
    Failed,   // there, but it couldn't be opened or read
};

// Reads a whole ordinary file of at most maxSize bytes into out; out is left
// alone unless the outcome is Read.
ReadOutcome ReadFileUpTo(const std::filesystem::path& path, uint64_t maxSize, std::string& out);

// True when the whole ordinary file was read into out (no size limit); out is
// left alone on failure.
bool ReadFile(const std::filesystem::path& path, std::string& out);

enum class FileAccess {
    Normal,    // the usual rights for a new file of this user
    OwnerOnly, // readable by this user alone (mode 0600 on Linux; Windows'
               // per-user folders already keep others out)
};

// Writes a new copy beside path (a fresh name, created exclusively and never
// through a link), flushes it to disk and moves it over path, so a reader sees
// the old file or the new one, never half of one, and two writers at once
// never share a copy. Missing parent folders are made. False when the file
// doesn't now hold exactly these bytes; a failed write deletes its copy. A
// successful one also deletes the copies that killed writers left of path.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     FileAccess access = FileAccess::Normal);

// A file written a piece at a time into a fresh copy beside path, and moved
// over path only when whole: a writer that stops or fails part way never
// leaves half a file under path nor harms the file that was there. A copy
// never committed is deleted when the object goes.
class FileBeside {
public:
    FileBeside() = default;
    ~FileBeside() { Abandon(); }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Makes the copy; false when it can't be made, a missing folder included.
    bool Open(const std::filesystem::path& path, FileAccess access = FileAccess::Normal);
    bool IsOpen() const { return handle_ != kClosed; }
    // Every byte or false.
    bool Write(std::string_view bytes);
    // Flushes the copy to disk and moves it over path; false, with the copy
    // deleted, when that fails. The object is closed afterwards either way.
    bool Commit();
    // Closes and deletes the copy.
    void Abandon();
    const std::filesystem::path& CopyPath() const { return copy_; }

private:
    static constexpr intptr_t kClosed = -1;
    std::filesystem::path path_;
    std::filesystem::path copy_;
    intptr_t handle_ = kClosed; // a file descriptor, or a Windows handle
};

// True when a new file can be made in folder: one is made and removed at once.
bool CanWriteIn(const std::filesystem::path& folder);

// The copy WriteFileSafely writes for path, named from it and tag:
// "settings.ini" gives "settings.ini.<tag in 16 hexadecimal digits>.new".
std::filesystem::path CopyPathFor(const std::filesystem::path& path, uint64_t tag);
// A tag no other writer is likely to choose.
uint64_t RandomTag();
// Deletes the copies of path that writers left behind: the untagged
// path + ".new" of earlier versions, and tagged copies that nothing has
// written to for a few minutes (a live writer's copy is seconds old).
void RemoveLeftoverCopies(const std::filesystem::path& path);

} // namespace qv::platform
