// The stand-in download site under tests/download_site, as the tests reach
// it: ctest starts one for the whole run (with the school server's
// fixture); a test program run by hand on Linux starts one itself. Each test
// works in a folder of its own on the site, so tests running at once never
// meet.
#pragma once
#include <string>
#include <vector>

#include "core/json.h"

namespace qv::test {

// "http://127.0.0.1:port"; empty when no site runs (skip then).
const std::string& DownloadSite();
// The site's Ed25519 public key as 64 hexadecimal digits (openssl made it);
// empty when it couldn't be had.
std::string SiteKey();

class SiteFolder {
public:
    // A fresh folder on the site whose path ends in name ("/t123/banks/").
    explicit SiteFolder(const std::string& name);

    const std::string& Path() const { return path_; }
    std::string Url() const { return DownloadSite() + path_; } // ends in "/"

    bool Put(const std::string& file, const std::string& bytes);
    bool Remove(const std::string& file);
    // Puts file ("manifest.json") and beside it its signature by the site's
    // key ("manifest.sig"), signed by openssl over the exact bytes.
    bool Sign(const std::string& file, const std::string& bytes);
    // manifest.json listing the folder's other files, made by the site with
    // hashlib; options as tests/download_site/server.py reads them.
    bool List(const json::Value& options = json::MakeObject());
    // A fault for one file ({"status": 500}, {"cut": 10}...); an empty
    // object clears it.
    bool Fault(const std::string& file, json::Value fault);
    // The files requested from the folder, oldest first: decoded, or with
    // raw as the request line gave them ("a%20b.txt").
    std::vector<std::string> Requested(bool raw = false) const;

private:
    std::string path_;
};

} // namespace qv::test
