/*
 * Talks to the download site over HTTP for the tests. DownloadSite settles the address once, and
 * the other calls build on it; SiteFolder puts its own path before each file name, so a test names
 * files only within its folder. Changes are POST requests that count as done only on status 200.
 */
#include "tests/support/download_site.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/files.h"
#include "platform/http.h"

namespace qv::test {

namespace {

// Empty when the address file is absent or isn't JSON.
std::string ReadAddress()
{
    std::string text;
    json::Value v;
    if (!platform::ReadFile(QV_DOWNLOAD_SITE_FILE, text) || !json::Parse(text, v))
        return {};
    return v.GetString("http");
}

// The address file can outlast the site that wrote it, so an address counts only after a reply
// within 3 seconds.
bool Answers(const std::string& site)
{
    return !site.empty() && platform::HttpGet(site + "/test/log?prefix=/-", 3000, {}).status == 200;
}

bool Post(const std::string& path, const std::string& body)
{
    return platform::HttpPost(DownloadSite() + path, body, "application/octet-stream", 10000, {}).status == 200;
}

// Percent-encodes a path for a query, byte by byte: "a b.txt" becomes "a%20b.txt". Slashes stay.
// The unsigned char matters, since isalnum must not be given a negative value.
std::string Query(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        bool plain = std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-';
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += plain ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
}

} // namespace

const std::string& DownloadSite()
{
    // Worked out on the first call and kept for the program's life, a failure included.
    static const std::string site = [] {
        std::string address = ReadAddress();
#ifndef _WIN32
        if (!Answers(address)) {
            // Run by hand, outside ctest: start one that stops by itself.
            std::string command = "python3 '" QV_SOURCE_DIR "/tests/download_site/server.py' --port 0 --daemon "
                                  "--lifetime 1800 --address-file '" QV_DOWNLOAD_SITE_FILE "'";
            if (std::system(command.c_str()) == 0)
                address = ReadAddress();
        }
#endif
        // Asked again, as the address may be a new one or still the one that failed.
        return Answers(address) ? address : std::string();
    }();
    return site;
}

std::string SiteKey()
{
    json::Value v;
    platform::HttpClientResult r = platform::HttpGet(DownloadSite() + "/test/key", 30000, {});
    if (r.status != 200 || !json::Parse(r.body, v))
        return {};
    return v.GetString("public");
}

SiteFolder::SiteFolder(const std::string& name)
{
    // Seeded once per program, so programs running at once draw different numbers and get folders
    // apart.
    static std::mt19937 random(std::random_device{}());
    path_ = "/t" + std::to_string(random() % 1000000000u) + "/" + name + "/";
}

bool SiteFolder::Put(const std::string& file, const std::string& bytes)
{
    return Post("/test/files?path=" + Query(path_ + file), bytes);
}

bool SiteFolder::Sign(const std::string& file, const std::string& bytes)
{
    return Post("/test/sign?path=" + Query(path_ + file), bytes);
}

bool SiteFolder::Remove(const std::string& file) { return Post("/test/remove?path=" + Query(path_ + file), ""); }

bool SiteFolder::List(const json::Value& options)
{
    return Post("/test/manifest?dir=" + Query(path_), json::ToText(options));
}

bool SiteFolder::Fault(const std::string& file, json::Value fault)
{
    // fault is a copy, so the caller's object doesn't gain the path.
    fault.Set("path", json::MakeString(path_ + file));
    return Post("/test/fault", json::ToText(fault));
}

// The folder's path is cut off each entry: "/t123/banks/a.txt" gives "a.txt". A log that can't be
// had gives an empty list, just as no requests do.
std::vector<std::string> SiteFolder::Requested(bool raw) const
{
    std::vector<std::string> names;
    json::Value log;
    platform::HttpClientResult r = platform::HttpGet(DownloadSite() + "/test/log?prefix=" + Query(path_), 10000, {});
    if (r.status == 200 && json::Parse(r.body, log))
        for (const json::Value& entry : log.items)
            names.push_back(entry.GetString(raw ? "raw" : "path").substr(path_.size()));
    return names;
}

} // namespace qv::test
