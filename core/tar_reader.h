// Reads a tar archive (POSIX ustar, with GNU long names and pax paths) that
// arrives in pieces of any size, creating its folders and files under a root.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace qv::archive {

// Takes an entry's name; true to extract it.
using NameFilter = std::function<bool(const std::string& name)>;

// The most an archive may make: a small archive can promise any number of
// bytes, and hundreds of thousands of empty files or folders cost the disk
// far more than their headers. A member past a limit fails the archive
// before it is made.
struct TarLimits {
    uint64_t bytes = UINT64_MAX; // the files' bytes together
    uint64_t files = 10000;
    uint64_t folders = 1000; // made by folder members or on the way to a file
};

class TarReader {
public:
    // filter may be null or empty: everything is extracted. error receives the
    // reason when reading fails.
    TarReader(std::filesystem::path root, const NameFilter* filter, std::string* error, TarLimits limits = {});
    // A file being written when reading stopped is removed, never left short.
    ~TarReader();
    TarReader(const TarReader&) = delete;
    TarReader& operator=(const TarReader&) = delete;

    // True to be given more; false once the archive's end was seen or an error
    // stopped it. With no bytes it answers whether more is wanted.
    bool Feed(const uint8_t* bytes, size_t count);
    bool Failed() const { return failed_; }
    // The end blocks were seen: nothing is owed.
    bool Ended() const { return ended_; }

private:
    bool ProcessHeader();
    bool StartMember(std::string name, char type);
    bool FinishEntry();
    void ReadPaxRecords(const std::string& data);
    bool Fail(std::string text);
    void DropPart();

    std::filesystem::path root_;
    const NameFilter* filter_;
    std::string* error_;
    uint8_t header_[512] = {};
    size_t headerFill_ = 0;
    std::optional<std::string> longName_; // from a GNU long-name entry, for the next member
    std::optional<std::string> paxPath_;  // from a pax extended header, for the next member
    // The data of the GNU long-name or pax header being collected, with its type.
    struct Special {
        char type;
        std::string data;
    };
    std::optional<Special> specialData_;
    // A file is written under a fresh name beside its own and moved into
    // place when whole, so a link already there is never written through.
    std::ofstream file_;
    std::filesystem::path part_;   // the fresh name being written
    std::filesystem::path target_; // where it goes when whole
    std::string memberName_;
    TarLimits limits_;
    uint64_t planned_ = 0; // bytes of the files made so far, the current one whole
    uint64_t files_ = 0;   // made so far
    uint64_t folders_ = 0; // made so far
    uint64_t remaining_ = 0; // of the current entry's data
    uint64_t padding_ = 0;   // up to the next 512-byte boundary
    bool ended_ = false;     // an all-zero header block was seen
    bool failed_ = false;
};

} // namespace qv::archive
