// Files chosen for an import that are far larger than any school's: each
// reader turns them down by their size, with the sentence that gives its
// limit, before a byte is read, so that even a 3 GB file costs no memory.
// The files are sparse, as truncate makes them: large, yet on no disk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/app.h"
#include "core/file_names.h"
#include "import/ctf.h"
#include "import/text_table.h"
#include "platform/folders.h"
#include "tests/support/app_program.h"
#include "tests/support/memory_peak.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

constexpr uint64_t kThreeGigabytes = uint64_t(3) << 30;

class OversizedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("oversized");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        ASSERT_TRUE(program->SignIn(code, "office-pass")) << app().signInMessage;
        app().OpenClass(1, 2);
    }
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }
    qv::App& app() { return program->app; }

    // Starts the read, waits for it to be done and gives what the window
    // says, checking that no more memory than limit was taken meanwhile.
    std::string Refusal(const std::function<void()>& start, const std::function<std::string()>& said, uint64_t limit)
    {
        qv::test::ResidentPeak peak;
        peak.Start();
        start();
        EXPECT_TRUE(program->Run([&] { return !app().importRead.Busy(); }));
        if (peak.Measured()) {
            EXPECT_LT(peak.Growth(), limit) << "the file was read before it was refused";
        }
        return said();
    }

    qv::test::TempFolder data{"qv_oversized"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(OversizedFiles, AGdprFileOfThreeGigabytesIsRefusedUnread)
{
    const std::filesystem::path file = data / "old licence.gdpr";
    ASSERT_TRUE(qv::test::MakeSparseFile(file, kThreeGigabytes));
    app().OpenGdprImport();
    EXPECT_EQ(Refusal([&] { app().ReadGdprFile(qv::Utf8FromPath(file)); }, [&] { return app().gdprImport.message; },
                  uint64_t(512) << 20),
        "The GDPR file holds more than any school's could (over 200,000 files, a file over 64 MB, or over 512 MB in "
        "all), so it wasn't read.");
    EXPECT_FALSE(app().gdprImport.archive);
}

#ifndef _WIN32
// Through the file dialog each import opens (a stand-in zenity answering the
// sparse file's path), as a teacher chooses the file.
TEST_F(OversizedFiles, EveryImportOfAFileOfThreeGigabytesRefusesItUnread)
{
    qv::test::StandIns standIns(true);
    app().OpenPupilImport();
    ASSERT_TRUE(app().pupilImport.open) << app().statusText;
    app().OpenAttendance();
    const struct {
        const char* file;
        std::function<void()> start;
        std::function<std::string()> said;
        uint64_t limit;
        std::string refusal;
    } cases[] = {
        {"names.txt", [&] { app().ReadPupilsFrom(1); }, [&] { return app().pupilImport.message; },
            qv::imports::kMostImportBytes, qv::imports::kImportTooLarge},
        {"pupils.csv", [&] { app().ReadPupilsFrom(2); }, [&] { return app().pupilImport.message; },
            qv::imports::kMostImportBytes, qv::imports::kImportTooLarge},
        {"school.ctf", [&] { app().ReadPupilsFrom(3); }, [&] { return app().pupilImport.message; },
            qv::imports::kMostCtfBytes, qv::imports::kCtfTooLarge},
        {"attendance.csv", [&] { app().ImportAttendanceCsv(); }, [&] { return app().attendance.message; },
            qv::imports::kMostImportBytes, qv::imports::kImportTooLarge},
        // Its dialog opens at the next frame.
        {"assessments.csv",
            [&] {
                app().ImportAssessments();
                EXPECT_TRUE(program->Run([&] { return standIns.Ran("zenity"); }));
            },
            [&] { return app().statusText; }, qv::imports::kMostImportBytes,
            std::string("Nothing imported: ") + qv::imports::kImportTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = data / c.file;
        ASSERT_TRUE(qv::test::MakeSparseFile(file, kThreeGigabytes));
        standIns.Add("zenity", file.string());
        EXPECT_EQ(Refusal(c.start, c.said, c.limit), c.refusal);
        std::filesystem::remove(file);
        std::filesystem::remove(standIns.folder / "zenity.args"); // Ran() of the next case is its own
    }
    EXPECT_TRUE(app().pupilImport.rows.empty());
    EXPECT_FALSE(app().csvWizard.open);
}
#endif
