// The textures of the pictures on report pages: school pictures made from
// the picture cache on first use, the rest from the icon registry.
#include "app/app.h"

#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

ImTextureID App::PagePictureTexture(const std::string& key, int row)
{
    // The pupil whose page it is: a portrait or class photo is that pupil's,
    // whoever is current.
    const ReportPupil* who = row >= 0 && row < int(view.pupils.size()) ? &view.pupils[size_t(row)] : nullptr;
    const int32_t id = view.pictures.IdForKey(key, who);
    if (id > 0)
        return SchoolPictureTexture(id);
    auto [entry, fresh] = pageIcons.try_emplace(key, ImTextureID_Invalid);
    if (fresh && host) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (icons::Pixels(key, width, height, rgba))
            entry->second = host->CreateTexture(rgba.data(), width, height);
    }
    return entry->second;
}

ImTextureID App::SchoolPictureTexture(int32_t id)
{
    auto found = pictureCache.find(id);
    if (found == pictureCache.end() || found->second.state != SchoolPicture::Ready || !found->second.image)
        return ImTextureID_Invalid;
    SchoolPicture& picture = found->second;
    if (picture.texture == ImTextureID_Invalid && host)
        picture.texture = host->CreateTexture(picture.image->pixels.data(), picture.image->width, picture.image->height);
    return picture.texture;
}

} // namespace qv
