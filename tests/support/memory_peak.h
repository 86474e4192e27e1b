// How much memory a piece of work took at its peak, and files that are large
// without taking the disk: what a test of a reader's limits needs to show
// that a file past them was turned down before it was read.
#pragma once
#include <cstdint>
#include <filesystem>

namespace qv::test {

// A file of size bytes that holds no blocks on disk (a hole, as truncate
// makes); false when it can't be made.
bool MakeSparseFile(const std::filesystem::path& path, uint64_t size);

// The growth of this process's resident memory at its highest since Start,
// from the kernel's high-water mark (Linux); where that can't be read,
// Measured is false and Growth 0.
class ResidentPeak {
public:
    // Sets the high-water mark back to what is resident now.
    void Start();
    bool Measured() const { return measured_; }
    uint64_t Growth() const;

private:
    bool measured_ = false;
    uint64_t start_ = 0;
};

} // namespace qv::test
