// The whole program on the windowless host signed in to the tests' school
// server as a made-up school's administrator: the base of the admin tests.
// A test that needs its own school loads it in its SetUp and then calls
// SignInAsAdministrator.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace qv::test {

class SchoolAdminApp : public ::testing::Test {
protected:
    SchoolAdminApp(const char* codeStart, const char* folderName) : codeStart_(codeStart), data(folderName) {}

    // The made-up school, then the administrator signed in.
    void SetUp() override
    {
        if (!StartSchool())
            return;
        ASSERT_TRUE(LoadSchool(MadeUpSchool(code)));
        SignInAsAdministrator();
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // A fresh school code; false (the test skipped) without a school server.
    bool StartSchool()
    {
        if (SchoolServer().http.empty()) {
            Skip();
            return false;
        }
        code = FreshSchoolCode(codeStart_);
        return true;
    }
    void SignInAsAdministrator()
    {
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass"));
        ASSERT_TRUE(app().IsAdministrator());
    }

    qv::App& app() { return program->app; }
    bool Until(const std::function<bool()>& done) { return program->Run(done); }

private:
    static void Skip() { GTEST_SKIP() << "no school server (run the tests through ctest)"; }
    const char* codeStart_;

protected:
    TempFolder data;
    std::string code;
    std::unique_ptr<ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace qv::test
