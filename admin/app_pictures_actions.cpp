// What the Pictures window sends: a picture loaded from a file, saved as a new
// picture or over an existing one, and deletions one request at a time. Each
// reply brings the school's pictures up to date; it changes the window only
// while the window holds the state the request came from.
#include "app/app.h"

#include "admin/picture_list.h"
#include "core/base64.h"
#include "core/decode_picture.h"
#include "core/file_names.h"
#include "output/school_picture.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/protect.h"
#include "server/fields.h"

namespace qv {

// Sends picture changes to the server and keeps picturesAdmin and the cached pictures in step with
// the replies. LoadPictureFile fills the loaded picture, which SavePicture prefers over the cached
// one; after a save the table is reloaded and the saved picture becomes the current one.
// DeleteNextPicture takes one id off deleteQueue and is called again from the reply until the
// queue is empty. Each request remembers the window's generation, and the reply compares it before
// changing that state.
std::string App::PictureUsedBy(int32_t id) const { return PictureUses(schoolData, id); }

void App::ForgetLoadedPicture()
{
    PicturesAdminState& s = picturesAdmin;
    if (s.loadedTexture != ImTextureID_Invalid && host)
        host->ReleaseTexture(s.loadedTexture);
    // Marked invalid straight after the release, so calling this twice doesn't release the texture
    // twice.
    s.loadedTexture = ImTextureID_Invalid;
    s.loadedBytes.clear();
    s.loadedWidth = 0;
    s.loadedHeight = 0;
}

void App::LoadPictureFile()
{
    const std::string path = platform::OpenFileDialog("Load a picture", "Pictures", "png;jpg;jpeg;bmp;gif");
    if (path.empty())
        return;
    PicturesAdminState& s = picturesAdmin;
    std::string bytes;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    render::DecodeRefusal refusal;
    if (!platform::ReadFile(PathFromUtf8(path), bytes) || !DecodeShrunk(bytes, width, height, rgba, &refusal)) {
        s.message = refusal.Any() ? render::RefusalText(refusal) : "That picture couldn't be read (PNG, JPEG, BMP or GIF).";
        return;
    }
    // Comes only after the new file has been decoded: a file that fails leaves the picture loaded
    // earlier in place.
    ForgetLoadedPicture();
    // Encoded again from the decoded pixels, so what is sent has the width and height kept here,
    // whatever the file's own size was.
    s.loadedBytes = EncodePicture(rgba, width, height);
    s.loadedWidth = width;
    s.loadedHeight = height;
    if (host)
        s.loadedTexture = host->CreateTexture(rgba.data(), width, height);
    // A new picture takes the file's name, extension included, such as "crest.png"; one being
    // replaced keeps its name unless that is empty.
    if (s.form.name.empty() || s.adding) {
        const std::u8string file = PathFromUtf8(path).filename().u8string();
        s.form.name.assign(file.begin(), file.end());
    }
    s.message.clear();
}

void App::SavePicture()
{
    PicturesAdminState& s = picturesAdmin;
    std::string bytes = s.loadedBytes;
    if (bytes.empty() && s.current == 0) {
        s.message = "Load a picture first.";
        return;
    }
    if (bytes.empty()) {
        // The settings alone changed: the picture on this computer goes again.
        std::string cached;
        if (!credentials.licence.empty()
            && platform::ReadProtectedFile(ImageCachePath(s.current), UserDataEntropy(), cached)) {
            // The cached file holds one line of text, then the picture. Only the first line feed
            // divides them, as the picture's own bytes may contain more.
            const size_t lf = cached.find('\n');
            if (lf != std::string::npos)
                bytes = cached.substr(lf + 1);
            platform::WipeBytes(cached);
        }
        if (bytes.empty()) {
            s.message = "The picture hasn't been downloaded yet: try again in a moment.";
            return;
        }
    }
    if (!client) {
        s.message = "It wasn't saved: sign in to the school first.";
        return;
    }
    // 0 means a new picture, and "old" is then left out of the request. It is kept by value
    // because the selection may change before the reply.
    const int32_t replaced = s.adding ? 0 : s.current;
    const std::string name = s.form.name;
    const std::string graphic = Base64Url(bytes);
    legacy::Request request = LoginRequest();
    if (replaced != 0)
        request.AddNumber("old", replaced);
    // The checksum is taken over the encoded text, not over the raw bytes.
    request.AddText("name", name).AddText("graphic", graphic).AddText("crc", legacy::TextChecksum(graphic));
    request.AddNumber("imagetype", s.form.imagetype_id).AddNumber("resizex", s.form.resizex);
    request.AddNumber("resizey", s.form.resizey).AddNumber("offsetx", s.form.offsetx);
    request.AddNumber("offsety", s.form.offsety);
    s.busy = true;
    const uint64_t generation = s.generation;
    client->Send("uploadimage", request.Body(), 1, [this, generation, replaced, name](const legacy::Reply& reply) {
        // The form and the loaded picture are left alone on failure, so Save can be pressed again.
        if (!reply.ok) {
            if (picturesAdmin.generation == generation) {
                picturesAdmin.busy = false;
                picturesAdmin.message = "It wasn't saved: " + reply.message;
            }
            return;
        }
        // Done before the generation is compared: the cached picture is out of date even if the
        // window has moved on.
        if (replaced != 0)
            ForgetImage(replaced); // fetched afresh the next time it is drawn
        ReloadTables({"getimages"}, [this, generation, replaced, name](bool reloaded) {
            PicturesAdminState& state = picturesAdmin;
            if (state.generation != generation)
                return;
            state.busy = false;
            ForgetLoadedPicture();
            int32_t id = replaced;
            // A new picture is found by its name, the highest id winning. If 12 and 40 are both
            // called "Logo", 40 is taken.
            if (id == 0)
                for (const legacy::Image& image : schoolData.images)
                    if (image.name == name)
                        id = std::max(id, image.id);
            state.current = id;
            state.adding = false;
            state.selected.clear();
            state.form = legacy::Image();
            for (const legacy::Image& image : schoolData.images)
                if (image.id == id)
                    state.form = image;
            state.message = reloaded ? "Saved." : "Saved, but the pictures couldn't be loaded again.";
        });
    });
}

void App::DeleteNextPicture()
{
    PicturesAdminState& s = picturesAdmin;
    const uint64_t generation = s.generation;
    // The end of a run: the table is loaded once here and not after every successful deletion.
    if (s.deleteQueue.empty() || !client) {
        ReloadTables({"getimages"}, [this, generation](bool) {
            PicturesAdminState& state = picturesAdmin;
            if (state.generation != generation)
                return;
            state.busy = false;
            state.current = 0;
            state.selected.clear();
            state.deleteQueue.clear();
            state.message = DeletionResult(state.notDeleted, state.deletedCount);
        });
        return;
    }
    const int32_t id = s.deleteQueue.front();
    // Taken off before sending, so a picture that can't be deleted isn't tried again in this run.
    s.deleteQueue.erase(s.deleteQueue.begin());
    std::string name;
    // Looked up now, so that a failure can be reported by name when the reply comes.
    for (const legacy::Image& image : schoolData.images)
        if (image.id == id)
            name = image.name;
    legacy::Request request = LoginRequest();
    request.AddNumber("old", id);
    client->Send("deleteimage", request.Body(), 1, [this, generation, id, name](const legacy::Reply& reply) {
        if (reply.ok)
            ForgetImage(id);
        PicturesAdminState& state = picturesAdmin;
        if (state.generation != generation) {
            // The window was opened afresh: the run ends, the pictures are reloaded.
            ReloadTables({"getimages"}, nullptr);
            return;
        }
        if (reply.ok)
            state.deletedCount++;
        else
            state.notDeleted += (state.notDeleted.empty() ? "" : ", ") + name + " (" + reply.message + ")";
        // Reached after a failure too: one refusal doesn't stop the rest of the queue.
        DeleteNextPicture();
    });
}

} // namespace qv
