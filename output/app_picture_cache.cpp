// The school's pictures: each fetched from the school server at most once
// between sign-in and sign-out, kept decoded for drawing, and kept sealed on
// this computer for the signed-in teacher, so later runs (and working
// offline) need not download it again.
#include "app/app.h"

#include "core/decode_picture.h"
#include "output/report_output.h"
#include "platform/host.h"
#include "platform/protect.h"
#include "server/readers.h"
#include "server/request.h"

namespace qv {

namespace {

// The checksum the picture should have: the report set's, else the school's.
std::string ExpectedChecksum(const App& app, int id)
{
    // An entry in the report set with an empty checksum doesn't count: the search goes on to the
    // school's list.
    const auto& own = app.view.pictures.pictures;
    if (auto found = own.find(id); found != own.end() && !found->second.crc.empty())
        return found->second.crc;
    for (const legacy::Image& image : app.schoolData.images)
        if (image.id == id)
            return image.crc;
    return {};
}

} // namespace

// One file for each picture id. WantImage reads it, ImageArrived writes it and ForgetImage deletes
// it, so all three must agree on this path.
std::filesystem::path App::ImageCachePath(int id) const
{
    return UserFolder() / "images" / (std::to_string(id) + ".dat");
}

// Decodes into a new image and puts it in the cache only when that worked. On failure only the
// state changes, so readers must check for Ready and not just for an image.
bool App::MakeImage(int id, const std::string& bytes)
{
    SchoolPicture& entry = pictureCache[id];
    auto image = std::make_shared<render::Image>();
    if (!render::DecodeToRgba(bytes, image->width, image->height, image->pixels)) {
        entry.state = SchoolPicture::Unavailable;
        return false;
    }
    entry.image = std::move(image);
    entry.state = SchoolPicture::Ready;
    return true;
}

// An entry in whatever state stops a second request, so a failed picture isn't tried again until
// ClearImages or ForgetImage removes its entry. Ids of 0 or less are passed over.
void App::WantImage(int id)
{
    if (id <= 0 || pictureCache.count(id))
        return;
    // Marked before the slow part, so that calls made while the download is under way return at
    // the check above.
    pictureCache[id].state = SchoolPicture::Asked;
    const std::string checksum = ExpectedChecksum(*this, id);

    if (!credentials.licence.empty()) {
        std::string cached;
        if (platform::ReadProtectedFile(ImageCachePath(id), UserDataEntropy(), cached)) {
            // The file holds the checksum, a line feed, then the picture. With an 8-character
            // checksum lf is 8 and the picture starts at 9. Only the first line feed divides them,
            // so the picture's own bytes may contain more.
            const size_t lf = cached.find('\n');
            const bool fresh = lf != std::string::npos && cached.compare(0, lf, checksum) == 0
                && MakeImage(id, cached.substr(lf + 1));
            // The unsealed copy is wiped whether or not it was usable; MakeImage worked from its
            // own substring.
            platform::WipeBytes(cached);
            if (fresh)
                return;
            // A failed MakeImage has set Unavailable, so the entry goes back to Asked before the
            // download.
            pictureCache[id].state = SchoolPicture::Asked;
        }
    }
    if (!client || offline) {
        pictureCache[id].state = SchoolPicture::Unavailable;
        return;
    }
    legacy::Request request = legacy::Request::WithLogin(credentials);
    request.AddNumber("image", id);
    // The checksum travels with the request, so the reply is held to the one known when it was
    // asked for.
    client->Send("downloadimage", request.Body(), 0,
                 [this, id, checksum](const legacy::Reply& reply) { ImageArrived(id, checksum, reply); });
}

void App::ImageArrived(int id, const std::string& checksum, const legacy::Reply& reply)
{
    std::string bytes;
    // The tests run in order and stop at the first failure, so only a picture that matched its
    // checksum and decoded gets written to disk.
    if (!reply.ok || !legacy::ReadGraphic(reply.json, checksum, bytes) || !MakeImage(id, bytes)) {
        pictureCache[id].state = SchoolPicture::Unavailable;
        return;
    }
    std::string text = checksum + "\n" + bytes;
    // A failure leaves the picture in memory and no file.
    platform::WriteProtectedFile(ImageCachePath(id), UserDataEntropy(), text);
    platform::WipeBytes(text);
}

// Asks for the pictures the pages may need, then registers a lookup into the cache. It doesn't
// wait for downloads, and calling it again sends no second request for a picture already in the
// cache.
void App::PrepareImages(render::FontLibrary& fonts, int pupilIndex)
{
    const ReportPupil* who =
        pupilIndex >= 0 && pupilIndex < int(view.pupils.size()) ? &view.pupils[size_t(pupilIndex)] : nullptr;
    const ReportPictures& pictures = view.pictures;
    for (const char* key : {"logo", "portrait", "signature:head", "signature:deputy", "signature:teacher", "classphoto"})
        WantImage(pictures.IdForKey(key, who));
    for (int32_t id : pictures.teacherSignatures)
        WantImage(id);
    // All pupils are walked, not only pupilIndex, so the signatures and class photos of the other
    // rows are asked for too.
    for (const ReportPupil& p : view.pupils) {
        if (!p.ownClass)
            continue;
        for (int32_t id : p.signatures)
            WantImage(id);
        if (p.classPhoto != 0)
            WantImage(p.classPhoto);
    }
    // A named picture is fetched only if the report set lists its id with type 0 or 1.
    for (const auto& [name, id] : pictures.byName) {
        auto row = pictures.pictures.find(id);
        if (row != pictures.pictures.end() && (row->second.type == 0 || row->second.type == 1))
            WantImage(id);
    }
    // The pointer belongs to the cache's image, so it must not be used after that entry is
    // cleared, unless something else shares the image.
    RegisterReportPictures(fonts, view, pupilIndex, [this](int32_t id) -> const render::Image* {
        auto found = pictureCache.find(id);
        return found != pictureCache.end() && found->second.state == SchoolPicture::Ready ? found->second.image.get()
                                                                                          : nullptr;
    });
}

void App::ClearImages()
{
    // The texture handles live in the entries, so they are released before the maps are cleared.
    // Once cleared, WantImage can ask for the same ids again.
    if (host)
        for (auto& [id, picture] : pictureCache)
            if (picture.texture != ImTextureID_Invalid)
                host->ReleaseTexture(picture.texture);
    pictureCache.clear();
    if (host)
        for (auto& [name, texture] : pageIcons)
            if (texture != ImTextureID_Invalid)
                host->ReleaseTexture(texture);
    pageIcons.clear();
}

} // namespace qv
