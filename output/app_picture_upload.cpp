// Sending a new school picture, and forgetting a cached one.
#include "app/app.h"

#include <algorithm>
#include <system_error>

#include "core/base64.h"
#include "output/school_picture.h"
#include "platform/host.h"
#include "server/fields.h"

namespace qv {

// Tells done the new id, or 0 and a reason. When encoding fails or there is no client, done runs
// before this returns; otherwise it runs after the server's answer.
void App::UploadPicturePixels(std::vector<uint8_t> rgba, int width, int height, int kind, const std::string& name,
    std::function<void(int32_t id, const std::string& error)> done)
{
    ShrinkPicture(rgba, width, height);
    const std::string bytes = EncodePicture(rgba, width, height);
    if (bytes.empty()) {
        done(0, "the picture couldn't be made ready to send");
        return;
    }
    if (!client) {
        done(0, "sign in to the school first");
        return;
    }
    const std::string graphic = Base64Url(bytes);
    legacy::Request request = LoginRequest();
    // The checksum is taken of the encoded text, not of the picture's bytes, so both fields must
    // come from the same string.
    request.AddText("name", name).AddText("graphic", graphic).AddText("crc", legacy::TextChecksum(graphic));
    request.AddNumber("imagetype", kind);
    for (const char* key : {"resizex", "resizey", "offsetx", "offsety"})
        request.AddText(key, "0");
    // The name and done are held by the callback, since this function has returned when the reply
    // comes.
    client->Send("uploadimage", request.Body(), 1, [this, name, done = std::move(done)](const legacy::Reply& reply) {
        if (!reply.ok) {
            done(0, reply.message);
            return;
        }
        // The new id is looked up by name in the reloaded list: ids 12 and 40 with the same name
        // give 40.
        ReloadTables({"getimages"}, [this, name, done](bool reloaded) {
            // The newest of that name: two pictures named alike never swap.
            int32_t id = 0;
            for (const legacy::Image& image : schoolData.images)
                if (image.name == name)
                    id = std::max(id, image.id);
            done(id, reloaded && id != 0 ? "" : "the picture was sent, but couldn't be found again");
        });
    });
}

// Drops the picture from memory and from disk, so that the next WantImage has to ask the server
// again.
void App::ForgetImage(int32_t id)
{
    auto found = pictureCache.find(id);
    if (found != pictureCache.end()) {
        if (found->second.texture != ImTextureID_Invalid && host)
            host->ReleaseTexture(found->second.texture);
        pictureCache.erase(found);
    }
    if (!credentials.licence.empty()) {
        std::error_code ignored;
        // The error code form doesn't throw when there is no such file, which is normal for a
        // picture that was never stored.
        std::filesystem::remove(ImageCachePath(id), ignored);
    }
}

} // namespace qv
