// On Linux this runs twice: with no session bus (the store is a sealed file)
// and under a private bus with an unlocked keyring (the Secret Service;
// tests/platform/with_keyring.sh sets QV_EXPECT_SECRET_SERVICE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/credentials.h"
#include "tests/support/support.h"

using namespace qv::platform;

TEST(Credentials, SaveLoadDeleteRoundTripTheBytes)
{
    qv::test::TempFolder data("qv_credentials");
    qv::test::ScopedEnv xdg("XDG_DATA_HOME", data.Utf8().c_str());
    const std::string target = "Quorvale AI: test " + std::to_string(std::random_device{}());
    const std::string secret = std::string("sk-\x80\xff\xc3\xa9 key\0with nul", 19);
    std::string got = "stale";
    EXPECT_FALSE(LoadCredential(target, got));
    EXPECT_EQ(got, "");

    ASSERT_TRUE(SaveCredential(target, secret));
    ASSERT_TRUE(LoadCredential(target, got));
    EXPECT_EQ(got, secret);
#ifndef _WIN32
    // Where it went: the keyring when one answers, else the sealed file.
    bool service = std::getenv("QV_EXPECT_SECRET_SERVICE") != nullptr;
    EXPECT_EQ(std::filesystem::exists(data / "quorvale-keys" / "credentials.dat"), !service);
    EXPECT_EQ(qv::test::FileText(data / "quorvale-keys" / "credentials.dat").find("sk-"), std::string::npos);
#endif
    ASSERT_TRUE(SaveCredential(target, "replaced"));
    ASSERT_TRUE(LoadCredential(target, got));
    EXPECT_EQ(got, "replaced");

    EXPECT_TRUE(DeleteCredential(target));
    EXPECT_FALSE(LoadCredential(target, got));
    EXPECT_TRUE(DeleteCredential(target)); // none there: still true
}
