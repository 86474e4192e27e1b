// The school's pictures as the program fetches and keeps them, against the
// school server of tests/school_server: one download a picture, none after
// a restart, the copy on this computer sealed, a stale copy replaced, and
// nothing asked while working offline.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "app/server_transport.h"
#include "core/base64.h"
#include "platform/folders.h"
#include "platform/protect.h"
#include "server/fields.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

#include "stb_image_write.h"

namespace {

// A small PNG of one colour.
std::string Png(int w, int h, uint8_t red)
{
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = red;
    std::string out;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
                           &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        qv::platform::SetDataFolderOverride(data.Path());
        code = qv::test::FreshSchoolCode("pictures");
        school = qv::test::MadeUpSchool(code);
        qv::json::Value images = qv::json::MakeArray();
        for (int id : {41, 42}) {
            const std::string graphic = qv::Base64Url(Png(8 + id - 41, 4, uint8_t(id)));
            qv::json::Value row = qv::json::MakeObject();
            row.Set("id", qv::json::MakeInt(id));
            row.Set("name", qv::json::MakeString(id == 41 ? "Logo" : "Crest"));
            row.Set("imagetype_id", qv::json::MakeInt(id == 41 ? 1 : 0));
            row.Set("graphic", qv::json::MakeString(graphic));
            row.Set("crc", qv::json::MakeString(qv::legacy::TextChecksum(graphic)));
            checksums[id] = qv::legacy::TextChecksum(graphic);
            images.Push(row);
        }
        school.Set("images", images);
        ASSERT_TRUE(qv::test::LoadSchool(school));
    }
    void TearDown() override { qv::platform::SetDataFolderOverride({}); }

    // A program signed in as the teacher, talking to the server.
    std::unique_ptr<qv::App> Start()
    {
        auto app = std::make_unique<qv::App>();
        app->credentials = {code, qv::test::SchoolLogin("bjones", code), "teacher-pass", false};
        app->signedIn = true;
        for (const auto& [id, crc] : checksums) {
            qv::legacy::Image image;
            image.id = id;
            image.crc = crc;
            app->schoolData.images.push_back(image);
        }
        app->client = std::make_unique<qv::legacy::Client>();
        qv::legacy::ConnectionSettings settings;
        settings.ssl = false;
        settings.addressOverride = qv::test::SchoolServer().http;
        app->client->SetConnection(settings);
        app->client->Start(qv::SchoolServerSender(), nullptr);
        return app;
    }

    // Frames go by until the picture is in (or not to be had).
    void WaitFor(qv::App& app, int id)
    {
        for (int i = 0; i < 3000 && app.pictureCache[id].state == qv::SchoolPicture::Asked; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.client->DeliverReplies();
        }
    }

    int Downloads()
    {
        int n = 0;
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
            n += entry.GetString("name") == "downloadimage";
        return n;
    }

    qv::test::TempFolder data{"qv_pictures"};
    std::string code;
    qv::json::Value school;
    std::map<int, std::string> checksums;
};

} // namespace

TEST_F(PictureCache, EachPictureIsDownloadedOnceAndKeptSealed)
{
    auto app = Start();
    app->WantImage(41);
    app->WantImage(41); // twice in a frame: one request
    app->WantImage(0);  // no picture
    WaitFor(*app, 41);
    ASSERT_EQ(app->pictureCache[41].state, qv::SchoolPicture::Ready);
    EXPECT_EQ(app->pictureCache[41].image->width, 8);
    EXPECT_EQ(app->pictureCache[41].image->pixels[0], 41);
    EXPECT_EQ(app->pictureCache.count(0), 0u);
    EXPECT_EQ(Downloads(), 1);

    // On disk only sealed: neither the picture nor its checksum in the clear.
    const auto file = app->ImageCachePath(41);
    EXPECT_EQ(file, app->UserFolder() / "images" / "41.dat");
    const std::string raw = qv::test::FileText(file);
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.find("PNG"), std::string::npos);
    EXPECT_EQ(raw.find(checksums[41]), std::string::npos);
    std::string opened;
    ASSERT_TRUE(qv::platform::ReadProtectedFile(file, app->UserDataEntropy(), opened));
    EXPECT_EQ(opened, checksums[41] + "\n" + Png(8, 4, 41));
    EXPECT_FALSE(qv::platform::ReadProtectedFile(file, "another teacher's", opened));

    // Forgotten (sign-out) and wanted again: read from the file, no request.
    app->ClearImages();
    app->WantImage(41);
    EXPECT_EQ(app->pictureCache[41].state, qv::SchoolPicture::Ready);
    EXPECT_EQ(Downloads(), 1);
}

TEST_F(PictureCache, NoDownloadAfterARestartAndAStaleCopyIsReplaced)
{
    {
        auto first = Start();
        first->WantImage(41);
        first->WantImage(42);
        WaitFor(*first, 41);
        WaitFor(*first, 42);
        first->client->Stop();
    }
    ASSERT_EQ(Downloads(), 2);

    auto again = Start();
    again->WantImage(41);
    EXPECT_EQ(again->pictureCache[41].state, qv::SchoolPicture::Ready); // at once, from the file
    EXPECT_EQ(Downloads(), 2);

    // The report set says picture 42 has changed: the kept copy is stale.
    again->view.pictures.pictures[42].crc = "v:new";
    again->WantImage(42);
    WaitFor(*again, 42);
    EXPECT_EQ(again->pictureCache[42].state, qv::SchoolPicture::Ready);
    EXPECT_EQ(Downloads(), 3);
    std::string opened;
    ASSERT_TRUE(qv::platform::ReadProtectedFile(again->ImageCachePath(42), again->UserDataEntropy(), opened));
    EXPECT_EQ(opened.substr(0, 6), "v:new\n");
}

TEST_F(PictureCache, OfflineOrRefusedPicturesAreSimplyMissing)
{
    auto app = Start();
    app->offline = true;
    app->WantImage(41);
    EXPECT_EQ(app->pictureCache[41].state, qv::SchoolPicture::Unavailable);
    EXPECT_EQ(Downloads(), 0);

    app->offline = false;
    app->WantImage(99); // not on the server
    WaitFor(*app, 99);
    EXPECT_EQ(app->pictureCache[99].state, qv::SchoolPicture::Unavailable);
    app->WantImage(99); // not asked again until the cache is cleared
    EXPECT_EQ(Downloads(), 1);

    // A picture that doesn't match its checksum is refused.
    app->view.pictures.pictures[42].crc = "12345";
    app->WantImage(42);
    WaitFor(*app, 42);
    EXPECT_EQ(app->pictureCache[42].state, qv::SchoolPicture::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(app->ImageCachePath(42)));
}

TEST_F(PictureCache, PreparedPicturesReachLayoutAndTheOutputRequest)
{
    auto app = Start();
    app->view.pictures.logo = 41;
    app->view.pictures.byName = {{"crest", 42}};
    app->view.pictures.pictures[42] = {0, 0, 2, 0, checksums[42], 0};
    app->view.pupils.resize(1);
    app->view.rows.resize(1);
    qv::render::FontLibrary fonts;
    app->PrepareImages(fonts, 0);
    float w = 0, h = 0;
    EXPECT_FALSE(fonts.PictureSize("logo", w, h)); // still on its way
    WaitFor(*app, 41);
    WaitFor(*app, 42);
    app->PrepareImages(fonts, 0);
    ASSERT_TRUE(fonts.PictureSize("logo", w, h));
    EXPECT_EQ(w, 8);
    ASSERT_TRUE(fonts.PictureSize("image:crest", w, h));
    EXPECT_EQ(w, 9 + 2);
    EXPECT_EQ(Downloads(), 2);

    qv::OutputRequest request = app->MakeOutputRequest(true);
    ASSERT_EQ(request.pictures.size(), 2u);
    EXPECT_EQ(request.pictures[41].get(), app->pictureCache[41].image.get()); // shared, not copied
}
