#include "output/raster_deflate.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv::pdf {

namespace {

constexpr uint32_t kAdlerBase = 65521;

// DEFLATE's bits go least significant first; Huffman codes most significant
// first, so each fixed code is kept reversed, ready to write.
uint32_t Reverse(uint32_t code, int bits)
{
    uint32_t r = 0;
    for (int i = 0; i < bits; i++)
        r |= ((code >> i) & 1) << (bits - 1 - i);
    return r;
}

struct Code {
    uint32_t bits = 0; // ready to write
    int count = 0;
};

struct Tables {
    std::array<Code, 256> literal;
    Code end;
    std::array<Code, 259> length; // the length's code and extra bits, for 3 to 258
    Code distanceOne;

    Tables()
    {
        for (uint32_t v = 0; v < 256; v++)
            literal[v] = v < 144 ? Code{Reverse(0x30 + v, 8), 8} : Code{Reverse(0x190 + v - 144, 9), 9};
        end = {Reverse(0, 7), 7};
        static const int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int len = 3; len <= 258; len++) {
            int c = 28;
            while (kBase[c] > len)
                c--;
            const uint32_t symbol = 257 + uint32_t(c);
            Code code = symbol < 280 ? Code{Reverse(symbol - 256, 7), 7} : Code{Reverse(0xC0 + symbol - 280, 8), 8};
            code.bits |= uint32_t(len - kBase[c]) << code.count;
            code.count += kExtra[c];
            length[size_t(len)] = code;
        }
        distanceOne = {0, 5};
    }
};

const Tables& FixedCodes()
{
    static const Tables tables;
    return tables;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(uint32_t bits, int count)
    {
        buffer_ |= uint64_t(bits) << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            const uint32_t word = uint32_t(buffer_);
            char bytes[4] = {char(word), char(word >> 8), char(word >> 16), char(word >> 24)};
            out_.append(bytes, 4);
            buffer_ >>= 32;
            filled_ -= 32;
        }
    }
    void Put(const Code& c) { Put(c.bits, c.count); }
    void Flush()
    {
        while (filled_ > 0) {
            out_ += char(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ -= 8;
        }
        filled_ = 0;
        buffer_ = 0;
    }

private:
    std::string& out_;
    uint64_t buffer_ = 0;
    int filled_ = 0;
};

// Writes the filtered stream as literals and distance-1 copies, and keeps
// its Adler-32: a run of n bytes of value b moves the sums at once.
class RunCoder {
public:
    explicit RunCoder(std::string& out) : bits_(out), codes_(FixedCodes()) {}

    void Begin() { bits_.Put(0x3, 3); } // the last block, fixed codes
    void Literal(uint8_t b)
    {
        bits_.Put(codes_.literal[b]);
        a_ = (a_ + b) % kAdlerBase;
        s_ = (s_ + a_) % kAdlerBase;
        last_ = b;
        any_ = true;
    }
    // n more bytes equal to the one just written.
    void Repeat(uint64_t n)
    {
        const uint64_t b = last_;
        s_ = (s_ + (n % kAdlerBase) * a_ + b * ((n * (n + 1) / 2) % kAdlerBase)) % kAdlerBase;
        a_ = (a_ + (n % kAdlerBase) * b) % kAdlerBase;
        while (n >= 3) {
            uint64_t m = n < 258 ? n : 258;
            if (n - m > 0 && n - m < 3)
                m = n - 3; // never leave a tail too short for a copy
            bits_.Put(codes_.length[size_t(m)]);
            bits_.Put(codes_.distanceOne);
            n -= m;
        }
        for (; n > 0; n--)
            bits_.Put(codes_.literal[last_]);
    }
    // A run of byte b, n long.
    void Run(uint8_t b, uint64_t n)
    {
        if (n == 0)
            return;
        if (!any_ || last_ != b) {
            Literal(b);
            n--;
        }
        if (n > 0)
            Repeat(n);
    }
    void End()
    {
        bits_.Put(codes_.end);
        bits_.Flush();
    }
    uint32_t Adler() const { return (s_ << 16) | a_; }

private:
    BitWriter bits_;
    const Tables& codes_;
    uint32_t a_ = 1, s_ = 0;
    uint8_t last_ = 0;
    bool any_ = false;
};

// How many zero bytes start the span, a word at a time.
size_t ZeroRun(const uint8_t* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word != 0)
            break;
    }
    while (i < n && p[i] == 0)
        i++;
    return i;
}

} // namespace

std::string DeflateRows(const render::Bitmap& picture, bool grey)
{
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.pixels.size() != size_t(w) * size_t(h) * 3)
        return {};
    const size_t stride = size_t(w) * 3;
    const size_t rowBytes = grey ? size_t(w) : stride;
    std::string out;
    out.reserve(size_t(h) * 64 + 1024);
    out += '\x78';
    out += '\x01';
    RunCoder coder(out);
    coder.Begin();
    std::vector<uint8_t> row(rowBytes);
    // A grey page's rows as one channel (red, equal to the others): this
    // one and the one above.
    std::vector<uint8_t> greyRow(grey ? rowBytes : 0), greyAbove(grey ? rowBytes : 0);
    for (size_t y = 0; y < size_t(h); y++) {
        const uint8_t* cur = picture.pixels.data() + y * stride;
        const uint8_t* above = y == 0 ? nullptr : cur - stride;
        if (grey) {
            // A row like the one above (most of a page) is all zeros after
            // the filter, whatever its colour, and needs no look at its pixels.
            if (above && std::memcmp(cur, above, stride) == 0) {
                coder.Run(2, 1);
                coder.Run(0, rowBytes);
                continue;
            }
            uint8_t differ = 0;
            for (size_t x = 0; x < rowBytes; x++) {
                const uint8_t v = cur[3 * x];
                differ |= uint8_t((v ^ cur[3 * x + 1]) | (v ^ cur[3 * x + 2]));
                greyRow[x] = v;
            }
            if (differ)
                return {}; // colour after all
            cur = greyRow.data();
            above = y == 0 ? nullptr : greyAbove.data();
        }
        if (!above) {
            std::memcpy(row.data(), cur, rowBytes);
        } else {
            for (size_t i = 0; i < rowBytes; i++)
                row[i] = uint8_t(cur[i] - above[i]);
        }
        if (grey)
            greyAbove.swap(greyRow);
        coder.Run(2, 1);
        for (size_t i = 0; i < rowBytes;) {
            const uint8_t b = row[i];
            size_t n = b == 0 ? ZeroRun(row.data() + i, rowBytes - i) : 1;
            if (b != 0)
                while (i + n < rowBytes && row[i + n] == b)
                    n++;
            coder.Run(b, n);
            i += n;
        }
    }
    coder.End();
    const uint32_t adler = coder.Adler();
    const char trailer[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    out.append(trailer, 4);
    return out;
}

} // namespace qv::pdf
