// The voice installer's rules that need no download: where an archive is
// fetched from, and which members of the speech program's archive unpack.
#include "speech/voice_installer.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"

using namespace qv::tts;

// The same Download is asked for its address under each setting, so DownloadUrl has to read
// QV_VOICES_URL at every call: a value kept from the first call would fail the later checks.
TEST(VoiceInstallerRules, MirrorReplacesTheReleaseBase)
{
    const Download d{"v1.13.6/sherpa-onnx-v1.13.6-win-x64-shared-MT-Release.tar.bz2", 1, ""};
    const std::string rest = "v1.13.6/sherpa-onnx-v1.13.6-win-x64-shared-MT-Release.tar.bz2";
    {
        qv::test::ScopedEnv env("QV_VOICES_URL", "http://127.0.0.1:9/m");
        EXPECT_EQ(DownloadUrl(d), "http://127.0.0.1:9/m/" + rest);
    }
    {
        // A slash at the mirror's end is not doubled: "/m" and "/m/" both give "/m/v1.13.6/...".
        qv::test::ScopedEnv env("QV_VOICES_URL", "http://127.0.0.1:9/m/");
        EXPECT_EQ(DownloadUrl(d), "http://127.0.0.1:9/m/" + rest);
    }
    qv::test::ScopedEnv env("QV_VOICES_URL", "");
    EXPECT_EQ(DownloadUrl(d), "https://github.com/k2-fsa/sherpa-onnx/releases/download/" + rest);
}

TEST(VoiceInstallerRules, OnlyTheProgramAndItsLibrariesUnpack)
{
    // Both rules are asked about every row, so a member meant for one system also proves that the
    // other refuses it. For Windows a library must sit in bin, end in lower-case ".dll" and have a
    // name before the dot, which is why lib/x.dll, x.DLL and a bare ".dll" fail. For Linux a
    // version may follow ".so", as in libonnxruntime.so.1.17.1.
    const struct {
        const char* path;
        bool windows;
        bool linux;
    } cases[] = {
        {"release/bin/sherpa-onnx-offline-tts.exe", true, false},
        {"release/bin/x.dll", true, false},
        {"release/lib/x.dll", false, false},
        {"release/bin/README", false, false},
        {"release/bin/x.DLL", false, false},
        {"release/bin/.dll", false, false},
        {"/bin/", false, false},
        {"release/bin/sherpa-onnx-offline-tts", false, true},
        {"release/lib/libonnxruntime.so", false, true},
        {"release/lib/libonnxruntime.so.1.17.1", false, true},
        {"release/lib/libx.SO", false, false},
        {"release/lib/readme.txt", false, false},
        {"release/bin/sherpa-onnx", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsProgramMember(c.path), c.windows) << c.path;
        EXPECT_EQ(LinuxProgramMember(c.path), c.linux) << c.path;
    }
}
