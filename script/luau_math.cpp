// The members of Luau's math library that LuaJIT's lacks: lerp, map, isnan,
// isinf, isfinite, pow (with Luau's argument errors), noise, and the
// constants e, tau, phi, nan and sqrt2.
#include "script/luau_math.h"
#include "script/luau_args.h"
#include <cmath>
#include <limits>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

int Lerp(lua_State* L)
{
    double a = CheckNumber(L, 1, "lerp");
    double b = CheckNumber(L, 2, "lerp");
    double t = CheckNumber(L, 3, "lerp");
    // Rounding in b - a can make the formula miss b: with a = 1e17, b = 1 and t = 1 it would give
    // 0.
    lua_pushnumber(L, t == 1.0 ? b : a + (b - a) * t); // exactly b at the end
    return 1;
}

// Maps linearly and doesn't clamp: 15 taken from 0..10 to 0..100 gives 150. Equal inMin and inMax
// divide by zero, which yields an infinity or NaN and not a Lua error.
int Map(lua_State* L)
{
    double x = CheckNumber(L, 1, "map");
    double inMin = CheckNumber(L, 2, "map");
    double inMax = CheckNumber(L, 3, "map");
    double outMin = CheckNumber(L, 4, "map");
    double outMax = CheckNumber(L, 5, "map");
    lua_pushnumber(L, outMin + (x - inMin) * (outMax - outMin) / (inMax - inMin));
    return 1;
}

int IsNan(lua_State* L)
{
    lua_pushboolean(L, std::isnan(CheckNumber(L, 1, "isnan")));
    return 1;
}

int IsInf(lua_State* L)
{
    lua_pushboolean(L, std::isinf(CheckNumber(L, 1, "isinf")));
    return 1;
}

int IsFinite(lua_State* L)
{
    lua_pushboolean(L, std::isfinite(CheckNumber(L, 1, "isfinite")));
    return 1;
}

int Pow(lua_State* L)
{
    double x = CheckNumber(L, 1, "pow");
    double y = CheckNumber(L, 2, "pow");
    lua_pushnumber(L, std::pow(x, y));
    return 1;
}

// Improved Perlin noise in single precision, as Luau computes it: Ken
// Perlin's reference permutation (its first entry repeated at the end) and
// twelve gradient directions padded to sixteen.
const unsigned char kPermutation[257] = {
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,
    21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88,
    237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83,
    111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216,
    80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186,
    3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17,
    182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129,
    22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238,
    210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184,
    84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195,
    78, 66, 215, 61, 156, 180, 151};

// Rows 12 to 15 repeat four of the directions, so that hash & 15 can pick a row directly.
const float kGradients[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
                                 {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

// Goes smoothly from 0 to 1: Fade(0) is 0, Fade(0.5) is 0.5 and Fade(1) is 1. Its slope is 0 at
// both ends, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Blend(float t, float a, float b) { return a + t * (b - a); }

// Dot product of a corner's direction with the offset from that corner.
float Gradient(int hash, float x, float y, float z)
{
    const float* g = kGradients[hash & 15];
    return g[0] * x + g[1] * y + g[2] * z;
}

// Hashes a direction for each of the eight corners of the unit cell around the point, dots it with
// the offset from that corner, and blends along x, then y, then z. At whole coordinates the
// offsets and blend weights are 0, so the result is 0.
float Perlin(float x, float y, float z)
{
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // The mask wraps negative cells as well: x = -0.25 has floor -1, which gives cell 255, and an
    // offset of 0.75 is left below. The pattern therefore repeats after 256 cells.
    int xi = int(fx) & 255, yi = int(fy) & 255, zi = int(fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    float u = Fade(x), v = Fade(y), w = Fade(z);
    const unsigned char* p = kPermutation;
    // These sums are kept within 0..255, so an index one higher reaches 256 at most, the table's
    // repeated first entry. In the two-letter names the first letter is the x side and the second
    // the y side; the + 1 further down picks the far z side.
    int a = (p[xi] + yi) & 255, aa = (p[a] + zi) & 255, ab = (p[a + 1] + zi) & 255;
    int b = (p[xi + 1] + yi) & 255, ba = (p[b] + zi) & 255, bb = (p[b + 1] + zi) & 255;
    float near = Blend(v, Blend(u, Gradient(p[aa], x, y, z), Gradient(p[ba], x - 1, y, z)),
                       Blend(u, Gradient(p[ab], x, y - 1, z), Gradient(p[bb], x - 1, y - 1, z)));
    float far = Blend(v, Blend(u, Gradient(p[aa + 1], x, y, z - 1), Gradient(p[ba + 1], x - 1, y, z - 1)),
                      Blend(u, Gradient(p[ab + 1], x, y - 1, z - 1), Gradient(p[bb + 1], x - 1, y - 1, z - 1)));
    return Blend(w, near, far);
}

double NoiseArgument(lua_State* L, int arg, bool optional)
{
    if (optional && lua_isnoneornil(L, arg))
        return 0;
    return CheckNumber(L, arg, "noise");
}

int Noise(lua_State* L)
{
    // x has to be given, while y and z may be absent or nil and then count as 0.
    double x = NoiseArgument(L, 1, false);
    double y = NoiseArgument(L, 2, true);
    double z = NoiseArgument(L, 3, true);
    lua_pushnumber(L, Perlin(float(x), float(y), float(z)));
    return 1;
}

} // namespace

// The standard math library must be open already, since its table is fetched by name and added to;
// an existing member of the same name is replaced. The stack is left as it was found.
void OpenLuauMath(lua_State* L)
{
    lua_getglobal(L, "math");
    const std::pair<const char*, lua_CFunction> functions[] = {{"lerp", Lerp}, {"map", Map}, {"isnan", IsNan},
        {"isinf", IsInf}, {"isfinite", IsFinite}, {"pow", Pow}, {"noise", Noise}};
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    const double pi = 3.14159265358979323846;
    const std::pair<const char*, double> constants[] = {{"e", 2.71828182845904523536}, {"tau", 2 * pi},
        {"phi", 1.61803398874989484820}, {"sqrt2", 1.41421356237309504880},
        {"nan", std::numeric_limits<double>::quiet_NaN()}};
    for (const auto& [name, value] : constants) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace qv::script
