/*
 * Separates dark writing from lighter paper in a four-channel picture and renders it, cropped and
 * recoloured, at a chosen width. The steps share an ink map: one float per pixel in row order,
 * from 0 for paper to 1 for full ink, found by comparing each pixel's luminance with the estimated
 * paper brightness around it. Cropping, levelling and the final rendering all work from such a
 * map. FinalPicture indexes the map by the turned picture's size, so the map must be made after
 * turning, from that same picture. Nothing is kept between calls.
 */
#include "output/signature_tidy.h"

#include <algorithm>
#include <cmath>

namespace qv::tidy {

namespace {

constexpr float Pi = 3.1415927f;
// Ink above this counts as part of a stroke or speck; anything at or below it is treated as faint
// halo.
constexpr float SpeckInk = 0.35f;

// Widens before multiplying, so the product cannot overflow int on a large picture.
size_t At(int x, int y, int width) { return size_t(y) * size_t(width) + size_t(x); }

// Bilinear sample of a float map at (x0 + wx, y0 + wy); a neighbour outside
// counts as `outside`.
float SampleMapAt(const std::vector<float>& map, int width, int height, int x0, int y0, float wx, float wy,
    float outside)
{
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height) {
        // All four inside: the same sums without a test for each.
        const float* a = &map[At(x0, y0, width)];
        const float* b = a + width;
        const float top = a[0] * (1 - wx) + a[1] * wx;
        const float bottom = b[0] * (1 - wx) + b[1] * wx;
        return top * (1 - wy) + bottom * wy;
    }
    auto value = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return outside;
        return map[At(px, py, width)];
    };
    const float top = value(x0, y0) * (1 - wx) + value(x0 + 1, y0) * wx;
    const float bottom = value(x0, y0 + 1) * (1 - wx) + value(x0 + 1, y0 + 1) * wx;
    return top * (1 - wy) + bottom * wy;
}

// A sample's place on one axis: the pixel before it and the weight of the next.
struct Tap {
    float at;
    // Can be negative, or past the last pixel, when the sample falls outside the picture; the
    // samplers handle that themselves.
    int before;
    float weight;
};

Tap TapAt(float at)
{
    // Floor rather than a plain cast, which rounds towards zero: -0.25 must give pixel -1 with
    // weight 0.75, not pixel 0 with a negative weight.
    const float floor = std::floor(at);
    return {at, int(floor), at - floor};
}

// Cuts the fraction off after clamping; callers that want rounding add 0.5 first.
uint8_t ClampByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// Flood-fills each connected patch of strong ink, diagonals included, and erases those of at most
// `specks` pixels. With specks at 5, a patch of 5 goes and a patch of 6 stays. Erasing waits until
// every patch has been measured, so the fill always sees the original ink.
void RemoveSpecks(std::vector<float>& ink, int width, int height, int specks)
{
    std::vector<int32_t> label(ink.size(), 0);
    std::vector<uint8_t> marked(ink.size(), 0);
    std::vector<size_t> stack, members;
    int32_t next = 0;
    for (size_t start = 0; start < ink.size(); ++start) {
        if (ink[start] <= SpeckInk || label[start] != 0)
            continue;
        // Labelled when pushed, not when popped, so no pixel enters the stack twice and count is
        // the patch's true size.
        label[start] = ++next;
        stack.assign(1, start);
        members.clear();
        int count = 0;
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            // Members beyond the limit are not stored, since a patch that large is kept anyway;
            // count still runs on so that the test below can tell.
            if (++count <= specks)
                members.push_back(p);
            const int px = int(p % size_t(width)), py = int(p / size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= width || qy >= height)
                        continue;
                    const size_t q = At(qx, qy, width);
                    if (label[q] == 0 && ink[q] > SpeckInk) {
                        label[q] = next;
                        stack.push_back(q);
                    }
                }
        }
        if (count <= specks)
            for (size_t p : members)
                marked[p] = 1;
    }
    // A speck's faint halo goes with it; a large neighbour's strong ink stays.
    for (size_t p = 0; p < ink.size(); ++p) {
        if (!marked[p])
            continue;
        const int px = int(p % size_t(width)), py = int(p / size_t(width));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int qx = px + dx, qy = py + dy;
                if (qx < 0 || qy < 0 || qx >= width || qy >= height)
                    continue;
                const size_t q = At(qx, qy, width);
                if (marked[q] || ink[q] <= SpeckInk)
                    ink[q] = 0;
            }
    }
}

} // namespace

// Gives the fixed colours as red, green, blue. Each value other than 1 gets the blue, including 2,
// for which FinalPicture takes the scan's own colours instead.
std::array<uint8_t, 3> InkColour(int32_t inkColour)
{
    if (inkColour == 1)
        return {22, 22, 26};
    return {16, 52, 150};
}

// Averages a box of source pixels for each output pixel, which keeps thin strokes as lighter grey
// where picking single pixels could drop them. The picture is never enlarged: one that already
// fits comes back as a copy. A 1000 by 500 picture with maxSide 500 becomes 500 by 250, each
// output pixel averaging 2 by 2.
render::Image ShrinkToSide(const render::Image& picture, int maxSide)
{
    const int longer = std::max(picture.width, picture.height);
    if (picture.pixels.empty() || longer <= maxSide)
        return picture;
    const float f = float(maxSide) / float(longer);
    const float g = 1.0f / f;
    render::Image out;
    out.width = std::max(1, int(float(picture.width) * f));
    out.height = std::max(1, int(float(picture.height) * f));
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
    // Column spans once, as every row uses the same.
    std::vector<std::pair<int, int>> columns(size_t(out.width));
    for (int j = 0; j < out.width; ++j) {
        const int a = int(float(j) * g);
        // The spans are half-open. Each holds at least one column even if rounding would make it
        // empty, and its end stays inside the picture.
        columns[size_t(j)] = {a, std::min(picture.width, std::max(a + 1, int(float(j + 1) * g)))};
    }
    std::vector<uint32_t> sums(size_t(out.width) * 4);
    for (int i = 0; i < out.height; ++i) {
        const int r0 = int(float(i) * g);
        const int r1 = std::min(picture.height, std::max(r0 + 1, int(float(i + 1) * g)));
        // The sums are shared by all output rows, so they must be cleared before each one.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int r = r0; r < r1; ++r) {
            const uint8_t* row = picture.pixels.data() + size_t(r) * size_t(picture.width) * 4;
            for (int j = 0; j < out.width; ++j) {
                uint32_t* s = &sums[size_t(j) * 4];
                for (int c = columns[size_t(j)].first; c < columns[size_t(j)].second; ++c) {
                    const uint8_t* p = row + size_t(c) * 4;
                    s[0] += p[0];
                    s[1] += p[1];
                    s[2] += p[2];
                    s[3] += p[3];
                }
            }
        }
        uint8_t* dst = out.pixels.data() + size_t(i) * size_t(out.width) * 4;
        for (int j = 0; j < out.width; ++j) {
            const uint32_t n = std::max<uint32_t>(1, uint32_t(r1 - r0) * uint32_t(columns[size_t(j)].second - columns[size_t(j)].first));
            for (int k = 0; k < 4; ++k)
                dst[size_t(j) * 4 + size_t(k)] = uint8_t(sums[size_t(j) * 4 + size_t(k)] / n);
        }
    }
    return out;
}

// Cuts a scan down to the writing before limiting its size, so that a small signature on a large
// sheet keeps its detail. The ink is located on a copy of at most 800 pixels a side, but the cut
// is made from the full-size picture.
render::Image PrepareScan(const render::Image& picture)
{
    if (picture.pixels.empty())
        return picture;
    const render::Image small = ShrinkToSide(picture, 800);
    const std::vector<float> ink = InkMap(small, Settings());
    const Rect box = InkBounds(ink, small.width, small.height, 0.4f);
    render::Image cut;
    const render::Image* source = &picture;
    // Cuts only if the writing leaves over a fifth of the width or the height unused; otherwise
    // the whole picture goes on.
    if (!IsEmpty(box) && (box[2] < 0.8f * float(small.width) || box[3] < 0.8f * float(small.height))) {
        // The margin is in pixels of the small copy. For a 1600 by 1200 scan, s is 2; a box at x
        // 200, 300 wide and 100 high, gets a margin of 85, so the cut runs from 115 * 2 = 230 to
        // 585 * 2 = 1170.
        const float margin = std::max(box[2], box[3]) * 0.25f + 10.0f;
        const float s = float(picture.width) / float(small.width);
        int x0 = int((box[0] - margin) * s), y0 = int((box[1] - margin) * s);
        if (x0 < 1)
            x0 = 0;
        if (y0 < 1)
            y0 = 0;
        const int x1 = std::min(picture.width, int((box[0] + box[2] + margin) * s));
        const int y1 = std::min(picture.height, int((box[1] + box[3] + margin) * s));
        if (x0 < x1 && y0 < y1) {
            cut.width = x1 - x0;
            cut.height = y1 - y0;
            cut.pixels.resize(size_t(cut.width) * size_t(cut.height) * 4);
            for (int y = y0; y < y1; ++y)
                std::copy_n(picture.pixels.begin() + std::ptrdiff_t(At(x0, y, picture.width) * 4), size_t(cut.width) * 4,
                    cut.pixels.begin() + std::ptrdiff_t(size_t(y - y0) * size_t(cut.width) * 4));
            source = &cut;
        }
    }
    return ShrinkToSide(*source, 1400);
}

// Bilinear sample of one channel, with whole coordinates falling on pixel centres. Neighbours
// outside the picture read as white, so edges fade into paper rather than into black.
float SampleChannel(const render::Image& picture, float x, float y, int channel)
{
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = int(fx0), y0 = int(fy0);
    const float wx = x - fx0, wy = y - fy0;
    auto value = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
            return 255.0f;
        return float(picture.pixels[At(px, py, picture.width) * 4 + size_t(channel)]);
    };
    const float top = value(x0, y0) * (1 - wx) + value(x0 + 1, y0) * wx;
    const float bottom = value(x0, y0 + 1) * (1 - wx) + value(x0 + 1, y0 + 1) * wx;
    return top * (1 - wy) + bottom * wy;
}

// Turns the picture about its centre, clockwise on screen for positive degrees, keeping its size.
// Corners that swing outside are lost and the gaps they leave turn white. Apart from angles too
// small to matter, which return a plain copy, the result is fully opaque.
render::Image Rotate(const render::Image& picture, float degrees)
{
    if (std::fabs(degrees) < 0.01f)
        return picture;
    const float theta = degrees * Pi / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    const float cx = float(picture.width) / 2, cy = float(picture.height) / 2;
    render::Image out;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(picture.pixels.size());
    for (int i = 0; i < out.height; ++i) {
        const float dy = float(i) + 0.5f - cy;
        for (int j = 0; j < out.width; ++j) {
            const float dx = float(j) + 0.5f - cx;
            // Works backwards, from each output pixel to the place it came from, so that no output
            // pixel is left unfilled. The half pixels move between pixel centres and the indices
            // the sampler expects.
            const float x = cx + dx * c + dy * s - 0.5f;
            const float y = cy - dx * s + dy * c - 0.5f;
            uint8_t* p = &out.pixels[At(j, i, out.width) * 4];
            const float fx0 = std::floor(x), fy0 = std::floor(y);
            const int x0 = int(fx0), y0 = int(fy0);
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < picture.width && y0 + 1 < picture.height) {
                // All four neighbours inside: the same sums, three channels at once.
                const float wx = x - fx0, wy = y - fy0;
                const uint8_t* a = &picture.pixels[At(x0, y0, picture.width) * 4];
                const uint8_t* b = a + size_t(picture.width) * 4;
                for (int k = 0; k < 3; ++k) {
                    const float top = float(a[k]) * (1 - wx) + float(a[k + 4]) * wx;
                    const float bottom = float(b[k]) * (1 - wx) + float(b[k + 4]) * wx;
                    p[k] = ClampByte(top * (1 - wy) + bottom * wy);
                }
            } else
                for (int k = 0; k < 3; ++k)
                    p[k] = ClampByte(SampleChannel(picture, x, y, k));
            p[3] = 255;
        }
    }
    return out;
}

// Estimates the paper's brightness in a half-open rectangle as the level that just over a tenth of
// its pixels reach. Of 1000 pixels, 101 are wanted: with 90 in bin 63 and 50 in bin 60, the count
// passes at bin 60 and the result is 60.5 / 64, about 0.945. A few glaring pixels therefore cannot
// set the level.
float PaperLevel(const std::vector<float>& luminance, int width, int x0, int y0, int x1, int y1)
{
    uint32_t bins[64] = {};
    uint32_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The factor just under 64 keeps a luminance of 1 in bin 63.
            ++bins[std::clamp(int(luminance[At(x, y, width)] * 63.99f), 0, 63)];
            ++n;
        }
    const uint32_t wanted = n / 10 + 1;
    uint32_t total = 0;
    for (int bin = 63; bin >= 0; --bin) {
        total += bins[bin];
        // The floor of 0.2 keeps InkMap's division well away from zero and stops a solidly dark
        // area from passing as paper.
        if (total >= wanted)
            return std::max(0.2f, (float(bin) + 0.5f) / 64.0f);
    }
    return 1.0f;
}

// Returns one paper level per pixel. Without `even` it is the same for the whole picture; with it,
// levels are measured per block and blended, so that a shadow across the sheet is not taken for
// ink.
std::vector<float> PaperLevels(const render::Image& picture, const std::vector<float>& luminance, bool even)
{
    const int w = picture.width, h = picture.height;
    if (!even)
        return std::vector<float>(luminance.size(), PaperLevel(luminance, w, 0, 0, w, h));
    // An 800 by 480 picture gets blocks of 30 pixels, 27 across and 16 down; the last column is
    // narrower, as the counts round up.
    const int d = std::max(16, std::min(w, h) / 16);
    const int bw = (w + d - 1) / d, bh = (h + d - 1) / d;
    std::vector<float> blocks(size_t(bw) * size_t(bh));
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
            blocks[At(bx, by, bw)] = PaperLevel(luminance, w, bx * d, by * d, std::min(w, bx * d + d), std::min(h, by * d + d));
    // Writing darkens its own block: the brightest neighbour is the paper.
    std::vector<float> levels(blocks.size());
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            float best = 0;
            for (int v = std::max(0, by - 1); v <= std::min(bh - 1, by + 1); ++v)
                for (int u = std::max(0, bx - 1); u <= std::min(bw - 1, bx + 1); ++u)
                    best = std::max(best, blocks[At(u, v, bw)]);
            levels[At(bx, by, bw)] = best;
        }
    std::vector<float> out(luminance.size());
    std::vector<int> u0s(static_cast<size_t>(w)), u1s(static_cast<size_t>(w));
    std::vector<float> fus(static_cast<size_t>(w));
    for (int j = 0; j < w; ++j) {
        // Position measured in blocks from the first block's centre. Clamping makes the outer half
        // blocks use the edge level unblended, and u1 repeats the last block there instead of
        // running past it.
        const float u = std::clamp((float(j) + 0.5f) / float(d) - 0.5f, 0.0f, float(bw - 1));
        u0s[size_t(j)] = int(u);
        u1s[size_t(j)] = std::min(bw - 1, int(u) + 1);
        fus[size_t(j)] = u - float(int(u));
    }
    for (int i = 0; i < h; ++i) {
        const float v = std::clamp((float(i) + 0.5f) / float(d) - 0.5f, 0.0f, float(bh - 1));
        const int v0 = int(v), v1 = std::min(bh - 1, int(v) + 1);
        const float fv = v - float(v0);
        for (int j = 0; j < w; ++j) {
            const size_t u0 = size_t(u0s[size_t(j)]), u1 = size_t(u1s[size_t(j)]);
            const float fu = fus[size_t(j)];
            const float* r0 = &levels[size_t(v0) * size_t(bw)];
            const float* r1 = &levels[size_t(v1) * size_t(bw)];
            const float top = r0[u0] * (1 - fu) + r0[u1] * fu;
            const float bottom = r1[u0] * (1 - fu) + r1[u1] * fu;
            out[At(j, i, w)] = top * (1 - fv) + bottom * fv;
        }
    }
    return out;
}

// Scores each pixel by how much darker it is than its paper: settings.paper is the darkness still
// ignored, settings.ink the darkness that counts as full. With those at 0.1 and 0.6, a luminance
// of 0.45 on paper of 0.9 is 0.5 dark and scores (0.5 - 0.1) / 0.5 = 0.8. Alpha is not looked at.
std::vector<float> InkMap(const render::Image& picture, const Settings& settings)
{
    const size_t n = size_t(picture.width) * size_t(picture.height);
    std::vector<float> lum(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &picture.pixels[i * 4];
        lum[i] = (0.299f * float(p[0]) + 0.587f * float(p[1]) + 0.114f * float(p[2])) / 255.0f;
    }
    const std::vector<float> paper = PaperLevels(picture, lum, settings.evenShading);
    const float c = std::clamp(settings.paper, 0.0f, 0.95f);
    // Keeps the span at 0.02 or more, even when the ink setting lies below the paper setting, so
    // the division below cannot blow up.
    const float span = std::max(settings.ink, c + 0.02f) - c;
    std::vector<float> ink(n);
    for (size_t i = 0; i < n; ++i)
        ink[i] = std::clamp((1.0f - std::min(lum[i] / paper[i], 1.0f) - c) / span, 0.0f, 1.0f);
    if (settings.specks > 0)
        RemoveSpecks(ink, picture.width, picture.height, settings.specks);
    return ink;
}

// Finds the smallest box, as left, top, width and height, around ink strictly above the threshold.
// Without such ink all four are zero, which callers test with IsEmpty.
Rect InkBounds(const std::vector<float>& ink, int width, int height, float threshold)
{
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[At(x, y, width)] > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {0, 0, 0, 0};
    // Both ends are pixels inside the box, hence the added one: ink in columns 10 to 19 is 10
    // wide.
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// Frames the writing so that its baseline sits at a fixed share of the height, wherever the
// strokes reach. The baseline is taken from the ink per row: below the densest row, the first one
// with under a fifth of its ink. The result may reach past the picture, which FinalPicture samples
// as empty paper.
Rect AutoCrop(const std::vector<float>& ink, int width, int height)
{
    const Rect box = InkBounds(ink, width, height, 0.3f);
    if (IsEmpty(box))
        return {0, 0, 0, 0};
    const int bx = int(box[0]), by = int(box[1]), bw = int(box[2]), bh = int(box[3]);
    std::vector<float> sums(size_t(bh), 0.0f);
    for (int r = 0; r < bh; ++r)
        for (int x = bx; x < bx + bw; ++x)
            sums[size_t(r)] += ink[At(x, by + r, width)];
    std::vector<float> smooth(static_cast<size_t>(bh));
    for (int r = 0; r < bh; ++r) {
        float total = 0;
        int count = 0;
        // Averages up to five rows, fewer at the ends, so that a single thin row cannot pass for
        // the baseline.
        for (int k = std::max(0, r - 2); k <= std::min(bh - 1, r + 2); ++k) {
            total += sums[size_t(k)];
            ++count;
        }
        smooth[size_t(r)] = total / float(count);
    }
    const int peak = int(std::max_element(smooth.begin(), smooth.end()) - smooth.begin());
    // Stays at the bottom of the box when the ink never thins out enough.
    float baseline = float(by + bh);
    for (int r = peak; r < bh; ++r)
        if (smooth[size_t(r)] < 0.2f * smooth[size_t(peak)]) {
            baseline = float(by + r);
            break;
        }
    const float margin = box[3] * 0.06f + 4.0f;
    const float below = 0.44444442f, above = 0.5555556f;
    // The side needing more room decides the height. For a box from 100 to 190 with its baseline
    // at 170, the margin is 9.4: below needs 29.4 / 0.444 = 66, above needs 79.4 / 0.556 = 143, so
    // the crop is 143 high and starts at 90.6.
    const float h = std::max((box[1] + box[3] + margin - baseline) / below, (baseline - (box[1] - margin)) / above);
    return {box[0] - margin, baseline - h * above, box[2] + 2 * margin, h};
}

// Scores how well the points gather into rows once turned. Squaring rewards crowding: ten points
// in one row score 100, five in each of two rows only 50. The points must be relative to the
// picture's centre.
float LevelScore(const std::vector<std::pair<float, float>>& points, float diagonal, float degrees)
{
    const float theta = degrees * Pi / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    std::vector<uint32_t> bins(size_t(int(diagonal)) + 2, 0);
    for (const auto& [x, y] : points) {
        // The same turn as in Rotate, so this is the row where the point would land; half the
        // diagonal shifts it to start near zero.
        const float at = c * y + s * x + diagonal / 2;
        if (at < 0)
            continue;
        const size_t index = size_t(at);
        if (index < bins.size())
            ++bins[index];
    }
    double score = 0;
    for (uint32_t b : bins)
        score += double(b) * double(b);
    return float(score);
}

// Returns the angle in degrees to hand to Rotate so that the writing lies level. It tries angles
// on a small copy, first from -12 to 12 in half degrees, then in tenths around the best, which
// takes 60 scorings instead of 241.
float AutoLevel(const render::Image& picture, const Settings& settings)
{
    const render::Image small = ShrinkToSide(picture, 500);
    Settings level = settings;
    level.angle = 0;
    const std::vector<float> ink = InkMap(small, level);
    std::vector<std::pair<float, float>> points;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            if (ink[At(x, y, small.width)] > 0.4f)
                points.emplace_back(float(x) - float(small.width) / 2, float(y) - float(small.height) / 2);
    // With so few inked pixels the scores say little, so the picture is left as it stands.
    if (points.size() < 20)
        return 0;
    const float diagonal = std::hypot(float(small.width), float(small.height));
    float best = -12.0f, bestScore = -1.0f;
    // The slack in the limit lets +12 itself be tried despite float rounding.
    for (int k = 0; -12.0f + float(k) * 0.5f <= 12.001f; ++k) {
        const float angle = -12.0f + float(k) * 0.5f;
        const float score = LevelScore(points, diagonal, angle);
        if (score > bestScore) {
            bestScore = score;
            best = angle;
        }
    }
    const float coarse = best;
    for (int k = 0; k <= 10; ++k) {
        // A coarse best of 3.5 is refined from 3.0 to 4.0, so a best at the end of the range can
        // end up half a degree outside it.
        const float angle = coarse - 0.5f + float(k) * 0.1f;
        const float score = LevelScore(points, diagonal, angle);
        if (score > bestScore) {
            bestScore = score;
            best = angle;
        }
    }
    return std::round(best * 10.0f) / 10.0f;
}

// Renders the crop at ten pixels per millimetre, averaging several samples of ink per output
// pixel. The crop is the one in the settings, else the automatic one, else the whole picture; an
// image without pixels comes back only if that is empty too.
render::Image FinalPicture(const render::Image& turned, const std::vector<float>& ink, const Settings& settings)
{
    Rect crop = settings.crop;
    if (IsEmpty(crop))
        crop = AutoCrop(ink, turned.width, turned.height);
    if (IsEmpty(crop))
        crop = {0, 0, float(turned.width), float(turned.height)};
    render::Image out;
    if (IsEmpty(crop))
        return out;
    const int W = std::clamp(int(std::lround(settings.widthMm * 10.0f)), 16, 4000);
    const int H = std::clamp(int(std::lround(float(W) * crop[3] / crop[2])), 4, 4000);
    const float sx = crop[2] / float(W), sy = crop[3] / float(H);
    // Samples per axis, enough to put them at most one source pixel apart until the cap of 4. A
    // crop 1500 wide shown at 60 mm gives 600 pixels, 2.5 source pixels each, so 3 by 3 samples.
    const int n = std::clamp(int(std::ceil(std::max(sx, sy))), 1, 4);
    const bool scanned = settings.inkColour == 2;
    const std::array<uint8_t, 3> fixed = InkColour(settings.inkColour);
    out.width = W;
    out.height = H;
    out.pixels.resize(size_t(W) * size_t(H) * 4);
    const float samples = float(n * n);
    // Each sample's place depends on its column or its row alone: worked out once.
    std::vector<Tap> xs(size_t(W) * size_t(n)), ys(size_t(H) * size_t(n));
    for (int j = 0; j < W; ++j)
        for (int a = 0; a < n; ++a)
            xs[size_t(j * n + a)] = TapAt(((float(a) + 0.5f) / float(n) + float(j)) * sx + crop[0] - 0.5f);
    for (int i = 0; i < H; ++i)
        for (int b = 0; b < n; ++b)
            ys[size_t(i * n + b)] = TapAt(((float(b) + 0.5f) / float(n) + float(i)) * sy + crop[1] - 0.5f);
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            float coverage = 0, colour[3] = {0, 0, 0};
            for (int b = 0; b < n; ++b)
                for (int a = 0; a < n; ++a) {
                    const Tap& x = xs[size_t(j * n + a)];
                    const Tap& y = ys[size_t(i * n + b)];
                    // Outside the picture there is no ink, so a crop that reaches past the edge
                    // adds blank paper.
                    coverage += SampleMapAt(ink, turned.width, turned.height, x.before, y.before, x.weight, y.weight, 0.0f);
                    if (scanned)
                        for (int k = 0; k < 3; ++k)
                            colour[k] += SampleChannel(turned, x.at, y.at, k);
                }
            coverage /= samples;
            for (int k = 0; k < 3; ++k)
                colour[k] = scanned ? colour[k] / samples : float(fixed[size_t(k)]);
            uint8_t* p = &out.pixels[At(j, i, W) * 4];
            // With clear paper the colour stays at full strength and the coverage becomes the
            // alpha. Otherwise the ink is blended onto white and the picture is opaque: a channel
            // of 16 at half coverage gives -119.5 + 255.5 = 136.
            if (settings.clearPaper) {
                for (int k = 0; k < 3; ++k)
                    p[k] = ClampByte(colour[k]);
                p[3] = ClampByte(coverage * 255.0f + 0.5f);
            } else {
                for (int k = 0; k < 3; ++k)
                    p[k] = ClampByte((colour[k] - 255.0f) * coverage + 255.0f + 0.5f);
                p[3] = 255;
            }
        }
    return out;
}

} // namespace qv::tidy
