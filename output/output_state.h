// Pages, output and e-mail state held by the application object.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "imgui.h"
#include "output/page_fonts.h"

namespace qv {

struct CachedPicture {
    ImTextureID texture = ImTextureID_Invalid;
    int w = 0;
    int h = 0;
};

struct PrintMenuState {
    bool booklet = false;
};

struct OutputJob {
    bool running = false;
    int pupil = -1;
    int mode = 2;
};

struct EmailForm {
    bool open = false;
    bool rememberPassword = true;
    int security = 2; // STARTTLS
    int port = 587;
    std::string host;
};

struct EmailJob {
    bool running = false;
    int pupil = -1;
    int mode = 2;
};

struct OutputFlags {
    bool previewOpen = false;
    bool progressOpen = false;
};

struct SignatureTidyState {
    bool open = false;
    bool keepColour = true;
    float threshold = 0.15f;
    float softness = 0.55f;
    int margin = 40;
    float zoom = 50.0f;
};

} // namespace qv
