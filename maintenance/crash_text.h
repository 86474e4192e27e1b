// The crash path's text, built without allocating: fixed buffers, our own
// decimal and hexadecimal digits, nothing from the C library that may lock
// or allocate while the process is failing.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv::crash {

struct UtcTime {
    unsigned year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// The civil date and time of whole seconds since 1970 (UTC).
UtcTime UtcFromUnixSeconds(int64_t seconds);

// Appends to a fixed buffer of size bytes; pos never passes size - 1, so the
// text is always NUL-terminated and at most size - 1 bytes long.
class FixedText {
public:
    FixedText(char* buffer, size_t size) : data_(buffer), size_(size) { data_[0] = '\0'; }
    FixedText& Add(const char* text);
    FixedText& Add(const char* text, size_t n);
    FixedText& Unsigned(uint64_t value, unsigned base = 10, unsigned width = 0, bool upper = false);
    const char* Data() const { return data_; }
    size_t Size() const { return pos_; }

private:
    char* data_;
    size_t size_;
    size_t pos_ = 0;
};

// "crash-YYYYMMDD-HHMMSS".
void AddBaseName(FixedText& out, const UtcTime& t);

// What a report says about one failure; kind and access are never null.
struct Failure {
    uint32_t code = 0;
    const char* kind = "";    // the kind line's text when not an access violation
    const char* access = "";  // "reading", "writing" or "executing"; "" when unknown
    uint64_t address = 0;     // the address an access violation touched
    bool mainThread = true;
    uint64_t uptimeSeconds = 0;
};

// The report's lines from the header to "stack:" (the frames follow).
void AddReportLines(FixedText& out, const char* header, const UtcTime& t, const Failure& f,
    const char* lastCommand);
// One frame line: "  module+0xoffset", or "  0xaddress" when module is empty.
void AddFrame(FixedText& out, const char* module, uint64_t offsetOrAddress);

// The message box's text, after the files are written.
const char* MessageTail();

} // namespace qv::crash
