/*
 * Joins the archive file, the bzip2 decoder and a TarReader through two callbacks: the decoder
 * pulls compressed bytes from source and hands unpacked ones to sink. Once it returns, the ways to
 * fail are checked in a fixed order, a cancel first.
 */
#include "core/tar_bz2.h"

#include <fstream>
#include <system_error>

#include "core/bzip2.h"

namespace qv::archive {

bool ExtractTarBz2(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   const NameFilter& filter, const TarLimits& limits, std::string& error, Progress* progress,
                   const std::atomic<bool>* cancel)
{
    std::ifstream in(archive, std::ios::binary);
    if (!in.is_open()) {
        error = "The download couldn't be opened.";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(destination, ec); // a failure shows when files are made

    TarReader tar(destination, &filter, &error, limits);
    bool stopped = false;
    auto source = [&](uint8_t* buffer, size_t size) -> size_t {
        // Stopping gives the decoder the same answer as the file's end. The stopped flag tells the
        // two apart, and is checked before the decoder's result so that a cancel isn't reported as
        // a broken archive.
        if (cancel && cancel->load()) {
            stopped = true;
            return 0;
        }
        in.read(reinterpret_cast<char*>(buffer), std::streamsize(size));
        size_t got = size_t(in.gcount());
        if (progress)
            progress->bytesRead.fetch_add(got);
        return got;
    };
    auto sink = [&](const uint8_t* bytes, size_t count) { return tar.Feed(bytes, count); };
    std::string decodeError;
    bool decoded = DecodeBzip2(source, sink, decodeError);
    if (stopped) {
        error = "Stopped.";
        return false;
    }
    if (!decoded) {
        error = decodeError;
        return false;
    }
    // The reader has already put its reason in error.
    if (tar.Failed())
        return false;
    // The bzip2 streams ended whole, but the tar inside them didn't.
    if (!tar.Ended()) {
        error = "The archive is cut short.";
        return false;
    }
    return true;
}

} // namespace qv::archive
