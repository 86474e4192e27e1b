// Textures the application draws with: RGBA, full mip chains.
#include "platform/linux/sdl_host.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstdint>
#include <vector>
#include "core/box_average.h"

namespace qv {

ImTextureID SdlHost::CreateTexture(const unsigned char* rgba, int w, int h)
{
    if (!gl.Exists() || !rgba || w <= 0 || h <= 0)
        return ImTextureID_Invalid;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w > maxSize || h > maxSize)
        return ImTextureID_Invalid;
    while (glGetError() != GL_NO_ERROR) {}

    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Row 0 of the pixels is the top of the picture, where the UI library puts v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The smaller levels are made here, not by glGenerateMipmap: Mesa's
    // software renderer compiles a pipeline for that, a tenth of a second
    // spent on the first icon of the first frame.
    std::vector<uint8_t> level;
    for (int i = 1, lw = w, lh = h; lw > 1 || lh > 1; i++) {
        const int halfW = std::max(1, lw / 2), halfH = std::max(1, lh / 2);
        level = BoxAverage(i == 1 ? rgba : level.data(), lw, lh, halfW, halfH, Rounding::Nearest);
        lw = halfW;
        lh = halfH;
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(last));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &tex);
        return ImTextureID_Invalid;
    }
    textures.insert(tex);
    return ImTextureID(uintptr_t(tex));
}

void SdlHost::ReleaseTexture(ImTextureID id)
{
    auto tex = GLuint(uintptr_t(id));
    // Only ours: a stray id must not delete the UI library's own textures.
    if (id == ImTextureID_Invalid || !textures.erase(tex) || !gl.Exists())
        return;
    glDeleteTextures(1, &tex);
}

} // namespace qv
