// The requests that make the five voice services speak, and AWS Signature
// Version 4 for Amazon Polly. Pure functions: nothing here sends anything.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sha.h"
#include "speech/accounts.h"

namespace qv::tts {

struct CloudRequest {
    std::string method = "POST";
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // Adds X-Amz-Date, Content-Type (POST only) and Authorization for the
    // service "polly" to a request whose method, url and body are set.
    void SignAws(const Account& account, const std::string& secretKey, const std::string& path,
        const std::string& query, const std::string& timestamp);
};

// The account's model and region, or the service's defaults.
std::string AccountModel(const Account& account);
std::string AccountRegion(const Account& account);
// Whether a region can stand in a host name as the services' addresses put
// it: 1 to 40 ASCII letters, digits and '-'.
bool IsRegionName(std::string_view region);
// False, with the phrase in error, when an Azure or Polly account's region
// can't stand in a host name.
bool RegionUsable(const Account& account, std::string& error);
// The scheme and host of the engine's service for the region. A test-only
// base address in QV_VOICE_SERVICES_URL replaces it when it names this
// computer, so a key never leaves it over plain http.
std::string ServiceAddress(Engine engine, const std::string& region);
// Whether an address is http or https to this computer alone.
bool NamesThisComputer(std::string_view address);

CloudRequest BuildSpeechRequest(const Account& account, const std::string& key, const std::string& voice,
    const std::string& text, double speed, const std::string& timestamp);

// The current UTC time as YYYYMMDDTHHMMSSZ.
std::string AwsTimestamp();
// The Authorization header's value.
std::string AwsAuthorization(const std::string& method, const std::string& path, const std::string& query,
    const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
    const std::string& accessKeyId, const std::string& secretKey, const std::string& region,
    const std::string& service, const std::string& timestamp);

// Lower-case hexadecimal (core's).
using qv::HexLower;
// Letters, digits and -._~ (and / with keepSlash) as they are, every other
// byte as %XX.
std::string PercentEncode(std::string_view text, bool keepSlash);
std::string XmlEscape(std::string_view text);

} // namespace qv::tts
