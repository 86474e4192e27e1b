// Where the window tests click on the first sign-in screen: the middles of
// its three tiles (0 the licence code, 1 the demonstration school, 2 help),
// in client pixels at the given DPI scale. The screen is 382 x 432 at 96
// DPI; its banner ends 56 down, and the tiles share the rest down to the
// window's padding of 10, 6 apart.
#pragma once

namespace qv::test {

struct Point {
    int x = 0;
    int y = 0;
};

inline Point FirstScreenTile(int n, float scale)
{
    const float tile = (432 - 56 - 10 - 2 * 6) / 3.0f;
    return {int(191 * scale), int((56 + float(n) * (tile + 6) + tile / 2) * scale)};
}

} // namespace qv::test
