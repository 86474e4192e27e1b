// Pages, output and e-mail state held by the application object.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "imgui.h"
#include "output/email_settings.h"
#include "output/output_job.h"
#include "output/page_fonts.h"
#include "output/raster_primitives.h"
#include "output/signature_tidy.h"

namespace qv {

// One school picture of the picture cache, from the moment it is first
// wanted until the cache is cleared.
struct SchoolPicture {
    enum State : int32_t { Asked = 0, Ready = 1, Unavailable = 2 };
    int32_t state = Asked;
    std::shared_ptr<render::Image> image; // set once Ready; never changed after
    ImTextureID texture = ImTextureID_Invalid; // made by the screens that show it
};

// The Print menu's popups: each asked for by a menu item and opened by its
// own drawing in that frame or the next.
struct PrintMenuState {
    struct {
        bool open = false;
        bool all = false; // the booklet is for every listed pupil
    } bookletPopup;
    bool pagesPopup = false;
    char pagesText[128] = {};
};

struct OutputFlags {
    bool previewOpen = false;
    bool progressOpen = false;
    bool openWhenDone = false; // set when output starts: open what the job saved
    bool makingPdf = false;
};

// The signature tidying window: the picture at each stage and the settings
// that made it. Textures are the host's; a fresh state holds none.
struct SignatureTidyState {
    bool open = false;
    int mode = 0;        // 0 a teacher's signature, 1 a picture of the Pictures window
    int32_t id = 0;      // the teacher's or the picture's
    std::string name;
    std::string error;
    bool focusOnce = true;
    bool shown = false;  // drawn last frame: placed afresh when it comes back
    bool dirty = false;
    bool uploading = false;
    render::Image loaded;
    render::Image working; // loaded, prepared: every recomputation's input
    render::Image turned;
    float turnedAngle = 0; // what turned was turned by: a clean-up slider needn't turn it again
    std::vector<float> inkMap;
    render::Image result;
    ImTextureID previewTexture = ImTextureID_Invalid;
    ImTextureID resultTexture = ImTextureID_Invalid;
    int32_t hoverEdges = 0; // 1 left, 2 right, 4 top, 8 bottom, 16 the whole crop
    int32_t dragEdges = 0;
    tidy::Rect cropAtDragStart = {0, 0, 0, 0};
    tidy::Settings settings;
};

} // namespace qv
