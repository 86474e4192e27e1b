#include "core/tar_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qv::archive {

namespace {

constexpr size_t kBlock = 512;
// A long name or pax header is a few hundred bytes; far more than this is a
// damaged or hostile archive that would otherwise fill memory.
constexpr size_t kMaxSpecialSize = size_t(1) << 20;

// A header field up to its first zero byte.
std::string Field(const uint8_t* at, size_t size)
{
    const uint8_t* end = std::find(at, at + size, uint8_t(0));
    return std::string(reinterpret_cast<const char*>(at), size_t(end - at));
}

// Base-256 when the first byte's high bit is set; otherwise octal digits with
// blanks skipped, up to the first zero byte.
uint64_t TarNumber(const uint8_t* at, size_t size)
{
    uint64_t v = 0;
    if (at[0] & 0x80) {
        for (size_t i = size - 8; i < size; i++)
            v = v << 8 | at[i];
        return v;
    }
    for (size_t i = 0; i < size && at[i] != 0; i++)
        if (at[i] >= '0' && at[i] <= '7')
            v = v * 8 + uint64_t(at[i] - '0');
    return v;
}

// Names that could land outside the destination: absolute, with a drive or
// stream colon, or climbing out through "..".
bool IsSafeName(const std::string& name)
{
    if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find_first_of("/\\", start);
        std::string_view part(name.data() + start, (end == std::string::npos ? name.size() : end) - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

fs::path FromUtf8(const std::string& name)
{
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

// Whether writing to root/relative stays off symbolic links already in the
// destination: a link on the way is refused, and a link where a file goes is
// removed (the link itself, never what it points to) so a new file replaces it.
// missing: the folders that making it will add.
bool ClearPath(const fs::path& root, const fs::path& relative, bool folder, uint64_t& missing)
{
    std::vector<fs::path> parts;
    for (const fs::path& part : relative)
        if (!part.empty() && part != ".")
            parts.push_back(part);
    missing = 0;
    fs::path at = root;
    for (size_t i = 0; i < parts.size(); i++) {
        at /= parts[i];
        std::error_code ec;
        fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() == fs::file_type::not_found) {
            missing = parts.size() - i - (folder ? 0 : 1);
            return true;
        }
        if (!fs::is_symlink(status))
            continue;
        if (i + 1 < parts.size() || folder)
            return false;
        return fs::remove(at, ec) && !ec;
    }
    return true;
}

// A name beside path that nothing has taken: path + "." + 16 hexadecimal
// digits + ".part".
fs::path FreshNameBeside(const fs::path& path)
{
    std::random_device random;
    for (;;) {
        char tag[24];
        std::snprintf(tag, sizeof tag, ".%08x%08x.part", unsigned(random()), unsigned(random()));
        fs::path part = path;
        part += tag;
        std::error_code ec;
        if (fs::symlink_status(part, ec).type() == fs::file_type::not_found)
            return part;
    }
}

} // namespace

TarReader::TarReader(fs::path root, const NameFilter* filter, std::string* error, TarLimits limits)
    : root_(std::move(root)), filter_(filter), error_(error), limits_(limits)
{
}

TarReader::~TarReader()
{
    DropPart();
}

void TarReader::DropPart()
{
    file_.close();
    if (!part_.empty()) {
        std::error_code ec;
        fs::remove(part_, ec);
        part_.clear();
    }
}

bool TarReader::Fail(std::string text)
{
    if (error_)
        *error_ = std::move(text);
    failed_ = true;
    DropPart();
    return false;
}

bool TarReader::Feed(const uint8_t* bytes, size_t count)
{
    while (count > 0 && !failed_) {
        if (remaining_ > 0) {
            size_t take = size_t(std::min<uint64_t>(remaining_, count));
            if (specialData_) {
                if (specialData_->data.size() + take > kMaxSpecialSize)
                    return Fail("The archive is damaged.");
                specialData_->data.append(reinterpret_cast<const char*>(bytes), take);
            } else if (file_.is_open()) {
                file_.write(reinterpret_cast<const char*>(bytes), std::streamsize(take));
                if (!file_)
                    return Fail("A file couldn't be written (is the disk full?).");
            }
            bytes += take;
            count -= take;
            remaining_ -= take;
            if (remaining_ == 0 && !FinishEntry())
                return false;
        } else if (padding_ > 0) {
            size_t skip = size_t(std::min<uint64_t>(padding_, count));
            bytes += skip;
            count -= skip;
            padding_ -= skip;
        } else {
            size_t take = std::min(kBlock - headerFill_, count);
            std::memcpy(header_ + headerFill_, bytes, take);
            headerFill_ += take;
            bytes += take;
            count -= take;
            if (headerFill_ == kBlock) {
                headerFill_ = 0;
                if (!ProcessHeader())
                    return false;
            }
        }
    }
    return !ended_ && !failed_;
}

bool TarReader::ProcessHeader()
{
    if (std::all_of(header_, header_ + kBlock, [](uint8_t b) { return b == 0; })) {
        ended_ = true; // later blocks, if any, are still read as headers
        return true;
    }
    uint64_t size = TarNumber(header_ + 124, 12);
    char type = char(header_[156]);
    remaining_ = size;
    padding_ = (kBlock - size % kBlock) % kBlock;

    if (type == 'L' || type == 'x' || type == 'g') {
        specialData_ = Special{type, {}};
        return size == 0 ? FinishEntry() : true;
    }

    std::string name = Field(header_, 100);
    if (std::memcmp(header_ + 257, "ustar", 5) == 0) {
        std::string prefix = Field(header_ + 345, 155);
        if (!prefix.empty())
            name = prefix + "/" + name;
    }
    if (longName_)
        name = *longName_;
    if (paxPath_)
        name = *paxPath_;
    longName_.reset();
    paxPath_.reset();
    while (name.starts_with("./"))
        name.erase(0, 2);

    if (!name.empty() && !StartMember(name, type))
        return false;
    return size == 0 ? FinishEntry() : true;
}

// Makes the member's folder or opens its file; other members' data is dropped.
bool TarReader::StartMember(std::string name, char type)
{
    if (!IsSafeName(name))
        return Fail("The archive has a file outside its folder: " + name);
    if (filter_ && *filter_ && !(*filter_)(name))
        return true;
    bool folder = type == '5';
    if (!folder && type != '0' && type != '7' && type != '\0')
        return true; // links, devices, FIFOs and the rest are not made

    fs::path relative;
    try {
        relative = FromUtf8(name);
    } catch (const std::exception&) {
        return Fail("A file couldn't be made: " + name); // not UTF-8 where the system needs it
    }
    uint64_t missing = 0;
    if (!ClearPath(root_, relative, folder, missing))
        return Fail("A file couldn't be made: " + name);
    // Counted before anything is made, the file whole: a small archive can
    // promise any amount.
    if (missing > limits_.folders - folders_ || (!folder && files_ >= limits_.files))
        return Fail("The archive holds too many files or folders to unpack.");
    folders_ += missing;
    fs::path path = root_ / relative;
    std::error_code ec;
    if (folder) {
        fs::create_directories(path, ec);
        return true;
    }
    if (remaining_ > limits_.bytes - planned_)
        return Fail("The archive is too large to unpack.");
    planned_ += remaining_;
    files_++;
    fs::create_directories(path.parent_path(), ec);
    target_ = path;
    memberName_ = name;
    part_ = FreshNameBeside(path);
    file_.clear();
    file_.open(part_, std::ios::binary | std::ios::trunc);
    if (!file_.is_open())
        return Fail("A file couldn't be made: " + name);
    return true;
}

bool TarReader::FinishEntry()
{
    if (file_.is_open()) {
        file_.close(); // the last buffered bytes are written here
        if (!file_)
            return Fail("A file couldn't be written (is the disk full?).");
        // A move replaces whatever has the name, a link included, and never
        // writes into it.
        std::error_code ec;
        fs::rename(part_, target_, ec);
        if (ec)
            return Fail("A file couldn't be made: " + memberName_);
        part_.clear();
    }
    if (!specialData_)
        return true;
    Special special = std::move(*specialData_);
    specialData_.reset();
    if (special.type == 'L')
        longName_ = special.data.substr(0, special.data.find('\0'));
    else if (special.type == 'x')
        ReadPaxRecords(special.data);
    return true;
}

// Records of "length key=value\n", the length counting the whole record.
void TarReader::ReadPaxRecords(const std::string& data)
{
    size_t at = 0;
    while (at < data.size()) {
        size_t blank = data.find(' ', at);
        if (blank == std::string::npos)
            return;
        uint64_t length = 0;
        for (size_t i = at; i < blank; i++) {
            if (data[i] < '0' || data[i] > '9' || length > data.size())
                return;
            length = length * 10 + uint64_t(data[i] - '0');
        }
        if (length == 0 || length > data.size() - at || blank + 1 > at + length)
            return;
        std::string_view text(data.data() + blank + 1, size_t(at + length - blank - 1));
        if (text.ends_with('\n'))
            text.remove_suffix(1);
        if (text.starts_with("path="))
            paxPath_ = std::string(text.substr(5));
        at += size_t(length);
    }
}

} // namespace qv::archive
