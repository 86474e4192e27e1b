// Our AWS signatures against python3-botocore's SigV4Auth, computed anew for
// each case.
#include <gtest/gtest.h>

#include "speech/cloud_request.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"

using namespace qv::tts;

namespace {

// botocore's Authorization header for the request.
std::string Botocore(const std::string& method, const std::string& host, const std::string& path,
    const std::string& query, const std::string& body, bool contentType, const std::string& stamp)
{
    // The body travels in a file rather than as an argument, so raw bytes such as \xC3\xAB reach
    // botocore exactly as AwsAuthorization got them.
    qv::test::TempFolder folder("qv_sigv4");
    qv::test::WriteWholeFile(folder / "body", body);
    // The script calls the signer's steps one by one because botocore's add_auth would put the
    // current time in the context; here the caller's stamp has to be used. The closing end=""
    // leaves off the newline, so the output compares directly with our header.
    const std::string script = R"(
import sys
from botocore.auth import SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials
method, host, path, query, body, ct, stamp = sys.argv[1:8]
headers = {"x-amz-date": stamp}
if ct == "1": headers["content-type"] = "application/json"
url = "https://" + host + path + ("?" + query if query else "")
r = AWSRequest(method=method, url=url, data=open(body, "rb").read(), headers=headers)
r.context["timestamp"] = stamp
a = SigV4Auth(Credentials("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"), "polly", "eu-west-2")
c = a.canonical_request(r)
print("AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/%s, SignedHeaders=%s, Signature=%s" % (
    a.credential_scope(r), a.signed_headers(a.headers_to_sign(r)), a.signature(a.string_to_sign(r, c), r)), end="")
)";
    qv::test::WriteWholeFile(folder / "sign.py", script);
    using qv::test::ShellQuote;
    // Path and query are quoted because "&" would split the command, and because an empty query
    // must still take up its place among the seven arguments. Method, host and stamp go in bare,
    // so a new case must keep them free of shell characters.
    return qv::test::Shell("python3 " + ShellQuote((folder / "sign.py").string()) + " " + method + " " + host + " "
        + ShellQuote(path) + " " + ShellQuote(query) + " " + ShellQuote((folder / "body").string()) + " "
        + (contentType ? "1" : "0") + " " + stamp);
}

} // namespace

TEST(AwsSignature, BotocoreSignsTheSameBytes)
{
    const std::string host = "polly.eu-west-2.amazonaws.com";
    struct Case {
        const char* method;
        const char* path;
        // "b=2&a=1&c=" is out of order and has a valueless key: SigV4 signs the sorted form,
        // a=1&b=2&c=.
        const char* query;
        std::string body;
    } cases[] = {
        {"POST", "/v1/speech", "", R"({"Engine":"neural","Text":"Caf\u00e9 \u00a35","VoiceId":"Amy"})"},
        {"POST", "/v1/speech", "", "Zo\xC3\xAB"},
        {"GET", "/v1/voices", "", ""},
        {"GET", "/v1/voices", "b=2&a=1&c=", ""},
        {"GET", "/v1/voices", "Engine=neural&IncludeAdditionalLanguageCodes=true", ""},
    };
    for (const Case& c : cases) {
        // Taken once and handed to both signers; two readings of the clock could fall in different
        // seconds and give different signatures.
        const std::string stamp = AwsTimestamp();
        std::vector<std::pair<std::string, std::string>> headers = {{"host", host}, {"x-amz-date", stamp}};
        const bool post = std::string(c.method) == "POST";
        // The same flag tells the script to add the header. Signed on one side only, it would
        // change both SignedHeaders and the signature.
        if (post) headers.emplace_back("content-type", "application/json");
        EXPECT_EQ(AwsAuthorization(c.method, c.path, c.query, headers, c.body, "AKIDEXAMPLE",
                      "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "eu-west-2", "polly", stamp),
            Botocore(c.method, host, c.path, c.query, c.body, post, stamp))
            << c.method << " " << c.query;
    }
}
