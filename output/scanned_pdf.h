// The scanned picture inside a scanner's PDF, found without a PDF parser:
// every "stream" is looked at through the dictionary text before it, and the
// largest image that can be used wins.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv::pdf {

struct ScannedPicture {
    std::string jpeg; // a /DCTDecode image's stream bytes, undecoded
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // RGBA, alpha 255, for a decoded image
    std::string error;           // for the user when no image was found

    bool IsPicture() const { return !jpeg.empty() || (width > 0 && height > 0); }
};

ScannedPicture ReadScannedPicture(const std::string& bytes);

// Replaces data by its rows with the PNG predictors undone; false when data
// is shorter than rows x (row bytes + 1).
bool UndoPngPredictor(std::string& data, int columns, int colors, int bitsPerComponent, int rows);

} // namespace qv::pdf
