// The output windows and the school pictures' cache.
#include "app/app.h"
#include "platform/host.h"

namespace qv {

void App::ClearImages()
{
    if (host)
        for (auto& [id, picture] : pictureCache)
            host->ReleaseTexture(picture.texture);
    pictureCache.clear();
}

void App::DrawPreview() {}
void App::DrawOutputProgress() {}
void App::DrawBookletPopup() {}
void App::DrawPagesToPrint() {}
void App::DrawEmailWindow() {}
void App::DrawSignatureTidy() {}

} // namespace qv
