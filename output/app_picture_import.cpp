// Pictures into the signature tidying window: from a file or a scanner's
// PDF, or a school picture from the cache; each change recomputed once.
#include "app/app.h"

#include "core/decode_picture.h"
#include "core/file_names.h"
#include "core/out_of_memory.h"
#include "output/scanned_pdf.h"
#include "output/school_picture.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/picture_decoder.h"

namespace qv {

namespace {

// The picture, by the program's decoder or else the system's. One the first
// refuses from its header as too large, or couldn't find the memory for, the
// second isn't asked to try.
bool DecodeAny(const std::string& bytes, render::Image& out, render::DecodeRefusal& refusal)
{
    // Decoded into locals, so out keeps its old contents when both decoders fail.
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (render::DecodeToRgba(bytes, w, h, rgba, &refusal)
        || (!refusal.Any() && platform::DecodePictureWic(bytes, w, h, rgba, &refusal))) {
        out.width = w;
        out.height = h;
        out.pixels = std::move(rgba);
        return true;
    }
    return false;
}

// Swaps the texture for one of the new image, releasing the old one first because its handle is
// overwritten. An image without size leaves no texture; without a host nothing changes.
void Replace(Host* host, ImTextureID& texture, const render::Image& image)
{
    if (!host)
        return;
    if (texture != ImTextureID_Invalid)
        host->ReleaseTexture(texture);
    texture = image.width > 0 && image.height > 0 ? host->CreateTexture(image.pixels.data(), image.width, image.height)
                                                  : ImTextureID_Invalid;
}

// The picture of a file, or the sentence that says why there is none.
bool ReadPicture(const std::string& path, render::Image& picture, std::string& error)
{
    std::string bytes;
    if (!platform::ReadFile(PathFromUtf8(path), bytes)) {
        error = "The file couldn't be opened.";
        return false;
    }
    const size_t slash = path.find_last_of("/\\");
    // A dot counts only after the last slash, so "scans.v2/page" has no extension.
    const size_t dot = path.rfind('.');
    std::string extension = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot) : "";
    // Lowered so that "SCAN.PDF" is also read as a PDF. Only A to Z are changed.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    render::DecodeRefusal refusal;
    if (extension == ".pdf") {
        // A scan comes back as an error, as JPEG bytes still to be decoded, or as pixels ready to
        // take over.
        pdf::ScannedPicture scan = pdf::ReadScannedPicture(bytes);
        if (!scan.error.empty()) {
            error = scan.error;
            return false;
        }
        if (!scan.jpeg.empty()) {
            if (!DecodeAny(scan.jpeg, picture, refusal)) {
                error = refusal.Any() ? render::RefusalText(refusal) : "The PDF's picture couldn't be read.";
                return false;
            }
        } else {
            picture.width = scan.width;
            picture.height = scan.height;
            picture.pixels = std::move(scan.pixels);
        }
    } else if (!DecodeAny(bytes, picture, refusal)) {
        // A decoder's own reason for refusing goes before the general sentence.
        error = refusal.Any() ? render::RefusalText(refusal)
                              : "That picture couldn't be read (PNG, JPEG, BMP, GIF, TIFF or a scanned PDF).";
        return false;
    }
    return true;
}

} // namespace

// Mode 1 starts from the cached school picture with this id. Other modes open the window empty,
// for ImportPictureFile to fill.
void App::OpenSignatureTidy(int mode, int32_t id, const std::string& name)
{
    // Released before the state is reset, since the reset would lose the handles.
    if (host) {
        host->ReleaseTexture(signatureTidy.previewTexture);
        host->ReleaseTexture(signatureTidy.resultTexture);
    }
    signatureTidy = SignatureTidyState();
    signatureTidy.open = true;
    signatureTidy.mode = mode;
    signatureTidy.id = id;
    signatureTidy.name = name;
    if (mode != 1)
        return;
    auto found = pictureCache.find(id);
    if (found == pictureCache.end() || found->second.state != SchoolPicture::Ready || !found->second.image) {
        // The window stays open with this sentence, so a file can still be loaded into it.
        signatureTidy.error = "The picture hasn't been downloaded yet: load it from a file, or try again in a moment.";
        return;
    }
    // Transparent parts would read as black ink: they are paper.
    render::Image flat = *found->second.image;
    // Blends each pixel with white on a copy, leaving the cached picture as it was. A black
    // channel at alpha 128 becomes (0 - 255) * 128 / 255 + 255 = 127; at alpha 0 it becomes 255.
    for (size_t i = 0; i + 3 < flat.pixels.size(); i += 4) {
        const int a = flat.pixels[i + 3];
        if (a == 255)
            continue;
        for (size_t k = 0; k < 3; ++k)
            flat.pixels[i + k] = uint8_t((int(flat.pixels[i + k]) - 255) * a / 255 + 255);
        flat.pixels[i + 3] = 255;
    }
    StartSignatureTidy(std::move(flat), false);
}

// Puts a new picture into the window and marks it dirty; RecomputeSignatureTidy then makes the
// preview and the result. A picture from a file goes through PrepareScan, a cached one is only
// shrunk.
void App::StartSignatureTidy(render::Image picture, bool fromFile)
{
    // Made before anything changes, so that running out of memory here
    // leaves the window as it was.
    render::Image working = fromFile ? tidy::PrepareScan(picture) : tidy::ShrinkToSide(picture, 1400);
    tidy::Settings settings;
    // The angle is measured on the working picture with otherwise default settings, so nothing set
    // for an earlier picture carries over.
    settings.angle = tidy::AutoLevel(working, settings);
    // An empty crop tells RecomputeSignatureTidy to find one itself.
    settings.crop = {0, 0, 0, 0};
    SignatureTidyState& s = signatureTidy;
    // Moved only now, because the working picture above was made from it.
    s.loaded = std::move(picture);
    s.working = std::move(working);
    // Emptied to force a new rotation: the new angle may equal the old one, and the old turned
    // picture would then be used again.
    s.turned = {};
    s.settings = settings;
    s.dirty = true;
    s.error.clear();
}

bool App::ImportPictureFile(const std::string& path)
{
    SignatureTidyState& s = signatureTidy;
    std::string error;
    bool imported = false;
    // A picture far larger than its file (a scan of a few hundred kilobytes
    // can hold a gigabyte of pixels) says so rather than ending the program.
    const bool within = ReadWithinMemory(
        [&] {
            render::Image picture;
            // Kept apart from the result of ReadWithinMemory, so that an unreadable file and a
            // shortage of memory both end in the failure branch below.
            if ((imported = ReadPicture(path, picture, error)))
                StartSignatureTidy(std::move(picture), true);
        },
        error);
    if (!within || !imported) {
        s.error = error;
        return false;
    }
    return true;
}

// Works in stages, each using the one before: rotation, ink map, crop, preview, result. The turned
// picture is kept between calls, so changing a setting other than the angle doesn't rotate again.
void App::RecomputeSignatureTidy()
{
    SignatureTidyState& s = signatureTidy;
    // Cleared before the early return too, so an empty window doesn't stay dirty.
    s.dirty = false;
    if (s.working.pixels.empty())
        return;
    if (s.turned.pixels.empty() || s.turnedAngle != s.settings.angle) {
        s.turned = tidy::Rotate(s.working, s.settings.angle);
        s.turnedAngle = s.settings.angle;
    }
    s.inkMap = tidy::InkMap(s.turned, s.settings);
    // A crop already set is kept. If AutoCrop finds nothing, the whole turned picture is used: 600
    // by 200 gives {0, 0, 600, 200}.
    if (tidy::IsEmpty(s.settings.crop)) {
        s.settings.crop = tidy::AutoCrop(s.inkMap, s.turned.width, s.turned.height);
        if (tidy::IsEmpty(s.settings.crop))
            s.settings.crop = {0, 0, float(s.turned.width), float(s.turned.height)};
    }
    render::Image preview;
    preview.width = s.turned.width;
    preview.height = s.turned.height;
    preview.pixels.resize(s.turned.pixels.size());
    const std::array<uint8_t, 3> fixed = tidy::InkColour(s.settings.inkColour);
    // The ink map has one value for each pixel, the pixels four bytes, hence i * 4.
    for (size_t i = 0; i < s.inkMap.size(); ++i) {
        const float o = s.inkMap[i];
        for (size_t k = 0; k < 3; ++k) {
            // Ink colour 2 keeps the picture's own colours; the others use one fixed colour.
            const float colour = s.settings.inkColour == 2 ? float(s.turned.pixels[i * 4 + k]) : float(fixed[k]);
            // Fades from white at ink 0 to the full colour at ink 1, with 0.5 added for rounding.
            // A channel of 55 at ink 0.5 gives -100 + 255.5 = 155.5, stored as 155.
            preview.pixels[i * 4 + k] = uint8_t((colour - 255.0f) * o + 255.0f + 0.5f);
        }
        preview.pixels[i * 4 + 3] = 255;
    }
    Replace(host, s.previewTexture, preview);
    // Made from the turned picture and the ink map, not from the preview, which is opaque and
    // uncropped.
    s.result = tidy::FinalPicture(s.turned, s.inkMap, s.settings);
    Replace(host, s.resultTexture, s.result);
}

void App::SignatureDone()
{
    SignatureTidyState& s = signatureTidy;
    // Remembered now because the answer comes later, when the window's id may have changed.
    const int32_t teacher = s.id;
    // The pixels are passed by value, so the window keeps its result and can send it again after a
    // failure.
    UploadPicturePixels(s.result.pixels, s.result.width, s.result.height, int(PictureKind::Signature), s.name,
        [this, teacher](int32_t id, const std::string& error) {
            SignatureTidyState& t = signatureTidy;
            t.uploading = false;
            // Id 0 means failure, and the reason is a bare phrase that fits this sentence: "It
            // wasn't sent: sign in to the school first."
            if (id == 0) {
                t.error = "It wasn't sent: " + error + ".";
                return;
            }
            // The new id goes into the form only if that teacher is still the one being edited,
            // and it isn't stored until Save.
            if (admin.page == AdminPage::Teachers && admin.teacher.id == teacher)
                admin.teacher.image_id = id;
            admin.message = "The tidied signature is in: Save to keep it.";
            t.open = false;
        });
}

} // namespace qv
