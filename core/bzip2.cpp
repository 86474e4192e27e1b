#include "core/bzip2.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace qv::archive {

namespace {

constexpr size_t kBufferSize = 65536;
constexpr int kMaxCodeLength = 20;
constexpr int kLookupBits = 10; // codes this short decode with one table look-up
constexpr int kGroupSize = 50;  // symbols per selector
constexpr int kMaxTables = 6;
constexpr int kMaxAlphabet = 258;
constexpr int kMaxSelectors = 32767;

constexpr uint64_t kBlockMarker = 0x314159265359;
constexpr uint64_t kEndMarker = 0x177245385090;

constexpr char kEmpty[] = "The file is empty.";
constexpr char kNotBzip2[] = "This isn't a bzip2 file.";
constexpr char kCutShort[] = "The archive is cut short.";
constexpr char kDamaged[] = "The archive is damaged.";
constexpr char kRandomised[] = "The archive uses an old form of bzip2 this program can't read.";

// Thrown inside the decoder only; DecodeBzip2 turns it into the error text.
struct Failure {
    const char* text;
};

[[noreturn]] void Fail(const char* text)
{
    throw Failure{text};
}

// bzip2's CRC-32: polynomial 0x04C11DB7 taken most significant bit first (the
// mirror image of zip's). Slicing-by-8: table[k][b] is the CRC of byte b
// followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables()
{
    CrcTables t{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t c = b << 24;
        for (int i = 0; i < 8; i++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t[0][b] = c;
    }
    for (size_t k = 1; k < 8; k++)
        for (uint32_t b = 0; b < 256; b++)
            t[k][b] = (t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 24];
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

uint32_t LoadBig32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint64_t LoadBig64(const uint8_t* p)
{
    return uint64_t(LoadBig32(p)) << 32 | LoadBig32(p + 4);
}

uint32_t BlockCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (; n >= 8; p += 8, n -= 8) {
        uint32_t a = crc ^ LoadBig32(p);
        uint32_t b = LoadBig32(p + 4);
        crc = kCrc[7][a >> 24] ^ kCrc[6][(a >> 16) & 0xFF] ^ kCrc[5][(a >> 8) & 0xFF] ^ kCrc[4][a & 0xFF] ^
              kCrc[3][b >> 24] ^ kCrc[2][(b >> 16) & 0xFF] ^ kCrc[1][(b >> 8) & 0xFF] ^ kCrc[0][b & 0xFF];
    }
    for (; n > 0; p++, n--)
        crc = (crc << 8) ^ kCrc[0][(crc >> 24) ^ *p];
    return ~crc;
}

// One canonical Huffman code. Codes of up to kLookupBits bits are found by
// indexing `lookup` with the next bits; longer ones by comparing with the
// left-aligned limits of each length.
struct HuffmanTable {
    uint16_t lookup[1 << kLookupBits]; // symbol << 5 | length; 0: a longer code, or none
    uint32_t limit[kMaxCodeLength + 1]; // first code past this length, as 20 left-aligned bits
    int32_t offset[kMaxCodeLength + 1]; // index in `symbols` of a code of this length, minus the code
    uint16_t symbols[kMaxAlphabet];     // in code order
    int maxLength;
};

void BuildTable(HuffmanTable& t, const uint8_t* lengths, int alphabet)
{
    int count[kMaxCodeLength + 1] = {};
    for (int i = 0; i < alphabet; i++)
        count[lengths[i]]++;
    int next[kMaxCodeLength + 2] = {};
    for (int len = 1; len <= kMaxCodeLength; len++)
        next[len + 1] = next[len] + count[len];
    int start[kMaxCodeLength + 2];
    std::copy(std::begin(next), std::end(next), std::begin(start));
    for (int i = 0; i < alphabet; i++)
        t.symbols[next[lengths[i]]++] = uint16_t(i);

    std::fill(std::begin(t.lookup), std::end(t.lookup), uint16_t(0));
    t.maxLength = 0;
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; len++) {
        uint32_t n = uint32_t(count[len]);
        if (n)
            t.maxLength = len;
        if (code + n > (1u << len))
            Fail(kDamaged); // more codes than this length can hold
        t.limit[len] = (code + n) << (kMaxCodeLength - len);
        t.offset[len] = start[len] - int32_t(code);
        if (len <= kLookupBits) {
            uint32_t span = 1u << (kLookupBits - len);
            for (uint32_t k = 0; k < n; k++) {
                uint16_t entry = uint16_t(t.symbols[start[len] + int(k)] << 5 | len);
                uint16_t* at = t.lookup + ((code + k) << (kLookupBits - len));
                std::fill(at, at + span, entry);
            }
        }
        code = (code + n) << 1;
    }
}

class Decoder {
public:
    Decoder(const Bzip2Source& source, const Bzip2Sink& sink)
        : source_(source), sink_(sink), buffer_(new uint8_t[kBufferSize]), selectors_(kMaxSelectors)
    {
    }

    void Run();

private:
    // Tops the accumulator up to at least 56 bits where the input allows.
    void Fill()
    {
        if (count_ < 57 && size_ - pos_ >= 8) {
            // Eight bytes at once; the bits past the ones counted are the
            // true next bits, so OR-ing them in again later changes nothing.
            bits_ |= LoadBig64(buffer_.get() + pos_) >> count_;
            pos_ += size_t(63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ <= 56) {
            if (pos_ == size_ && !ReadMore())
                return;
            bits_ |= uint64_t(buffer_[pos_++]) << (56 - count_);
            count_ += 8;
        }
    }

    bool ReadMore()
    {
        if (inputDone_)
            return false;
        size_t got = std::min(source_(buffer_.get(), kBufferSize), kBufferSize);
        pos_ = 0;
        size_ = got;
        inputDone_ = got == 0;
        return got != 0;
    }

    // The next n (1 to 32) bits, most significant first.
    uint32_t Bits(int n)
    {
        if (count_ < n) {
            Fill();
            if (count_ < n)
                Fail(kCutShort);
        }
        uint32_t v = uint32_t(bits_ >> (64 - n));
        bits_ <<= n;
        count_ -= n;
        return v;
    }

    // The next whole byte, or -1 at the end of the input. Only between streams,
    // where the reader is at a byte boundary.
    int NextByte()
    {
        if (count_ < 8) {
            Fill();
            if (count_ < 8)
                return -1;
        }
        int b = int(bits_ >> 56);
        bits_ <<= 8;
        count_ -= 8;
        return b;
    }

    void SkipToByteBoundary()
    {
        int extra = count_ & 7;
        bits_ <<= extra;
        count_ -= extra;
    }

    bool DecodeBlock();
    size_t DecodeSymbols(uint8_t* mtf, int alphabet, int selectorCount);
    size_t UndoTransforms(size_t n, uint32_t origin);

    const Bzip2Source& source_;
    const Bzip2Sink& sink_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t pos_ = 0;
    size_t size_ = 0;
    bool inputDone_ = false;
    uint64_t bits_ = 0; // next bits, most significant first
    int count_ = 0;     // how many of them are input

    size_t maxBlock_ = 0;
    uint32_t streamCrc_ = 0;
    std::vector<uint8_t> selectors_;
    HuffmanTable tables_[kMaxTables];
    // Per symbol of the block: its byte in the low 8 bits, and once the
    // transform is being undone, the position of the next one above them.
    std::unique_ptr<uint32_t[]> tt_;
    size_t ttSize_ = 0;
    std::vector<uint8_t> out_;
};

void Decoder::Run()
{
    for (bool first = true;; first = false) {
        int b0 = NextByte();
        if (b0 < 0) {
            if (first)
                Fail(kEmpty);
            return;
        }
        int b1 = NextByte(), b2 = NextByte(), level = NextByte();
        if (b0 != 'B' || b1 != 'Z' || b2 != 'h' || level < '1' || level > '9') {
            if (first)
                Fail(kNotBzip2);
            return; // whatever follows a complete stream is not ours to read
        }
        maxBlock_ = size_t(level - '0') * 100000;
        if (ttSize_ < maxBlock_) {
            tt_.reset(new uint32_t[maxBlock_]); // every entry is written before it is read
            ttSize_ = maxBlock_;
        }
        streamCrc_ = 0;
        for (;;) {
            uint64_t marker = uint64_t(Bits(24)) << 24;
            marker |= Bits(24);
            if (marker == kBlockMarker) {
                if (!DecodeBlock())
                    return;
            } else if (marker == kEndMarker) {
                if (Bits(32) != streamCrc_)
                    Fail(kDamaged);
                SkipToByteBoundary();
                break;
            } else {
                Fail(kDamaged);
            }
        }
    }
}

bool Decoder::DecodeBlock()
{
    uint32_t storedCrc = Bits(32);
    if (Bits(1))
        Fail(kRandomised);
    uint32_t origin = Bits(24);

    // The byte values in use; the move-to-front list starts as them in order.
    uint8_t mtf[256];
    int used = 0;
    uint32_t ranges = Bits(16);
    for (int i = 0; i < 16; i++) {
        if (!(ranges & (0x8000u >> i)))
            continue;
        uint32_t values = Bits(16);
        for (int j = 0; j < 16; j++)
            if (values & (0x8000u >> j))
                mtf[used++] = uint8_t(i * 16 + j);
    }
    if (used == 0)
        Fail(kDamaged);
    int alphabet = used + 2;

    int tableCount = int(Bits(3));
    if (tableCount < 2 || tableCount > kMaxTables)
        Fail(kDamaged);
    int selectorCount = int(Bits(15));
    if (selectorCount == 0)
        Fail(kDamaged);
    uint8_t order[kMaxTables] = {0, 1, 2, 3, 4, 5};
    for (int s = 0; s < selectorCount; s++) {
        int j = 0;
        while (Bits(1))
            if (++j >= tableCount)
                Fail(kDamaged);
        uint8_t table = order[j];
        std::memmove(order + 1, order, size_t(j));
        order[0] = table;
        selectors_[size_t(s)] = table;
    }

    for (int t = 0; t < tableCount; t++) {
        uint8_t lengths[kMaxAlphabet];
        int len = int(Bits(5));
        for (int i = 0; i < alphabet; i++) {
            for (;;) {
                if (len < 1 || len > kMaxCodeLength)
                    Fail(kDamaged);
                if (!Bits(1))
                    break;
                len += Bits(1) ? -1 : 1;
            }
            lengths[i] = uint8_t(len);
        }
        BuildTable(tables_[t], lengths, alphabet);
    }

    size_t n = DecodeSymbols(mtf, alphabet, selectorCount);
    if (origin >= n)
        Fail(kDamaged);
    size_t outSize = UndoTransforms(n, origin);
    uint32_t crc = BlockCrc(out_.data(), outSize);
    if (crc != storedCrc)
        Fail(kDamaged);
    streamCrc_ = ((streamCrc_ << 1) | (streamCrc_ >> 31)) ^ crc;
    return sink_(out_.data(), outSize);
}

// Huffman codes, then runs of RUNA/RUNB and move-to-front, into tt_'s low
// bytes. Returns the block's length.
size_t Decoder::DecodeSymbols(uint8_t* mtf, int alphabet, int selectorCount)
{
    uint32_t* tt = tt_.get();
    const size_t limit = maxBlock_;
    const int endOfBlock = alphabet - 1;
    size_t n = 0;
    uint32_t run = 0;
    int runShift = 0;
    int group = 0;
    int left = 0;
    const HuffmanTable* table = nullptr;

    uint64_t bits = bits_;
    int count = count_;
    for (;;) {
        if (left == 0) {
            if (group >= selectorCount)
                Fail(kDamaged);
            table = &tables_[selectors_[size_t(group++)]];
            left = kGroupSize;
        }
        left--;

        if (count < kMaxCodeLength) {
            bits_ = bits;
            count_ = count;
            Fill();
            bits = bits_;
            count = count_;
        }
        int len, sym;
        if (uint32_t e = table->lookup[bits >> (64 - kLookupBits)]) {
            len = int(e & 31);
            sym = int(e >> 5);
        } else {
            uint32_t v = uint32_t(bits >> (64 - kMaxCodeLength));
            len = kLookupBits + 1;
            while (len <= table->maxLength && v >= table->limit[len])
                len++;
            if (len > table->maxLength)
                Fail(count < table->maxLength ? kCutShort : kDamaged);
            sym = table->symbols[table->offset[len] + int32_t(v >> (kMaxCodeLength - len))];
        }
        if (len > count)
            Fail(kCutShort);
        bits <<= len;
        count -= len;

        if (sym <= 1) {
            // RUNA and RUNB: the run length's digits in bijective base 2.
            run += uint32_t(sym + 1) << runShift;
            runShift++;
            if (n + run > limit)
                Fail(kDamaged);
            continue;
        }
        if (run) {
            uint8_t b = mtf[0];
            std::fill(tt + n, tt + n + run, uint32_t(b));
            n += run;
            run = 0;
            runShift = 0;
        }
        if (sym == endOfBlock)
            break;
        int index = sym - 1;
        uint8_t b = mtf[index];
        if (index < 16) {
            for (; index > 0; index--)
                mtf[index] = mtf[index - 1];
        } else {
            std::memmove(mtf + 1, mtf, size_t(index));
        }
        mtf[0] = b;
        if (n >= limit)
            Fail(kDamaged);
        tt[n++] = b;
    }
    bits_ = bits;
    count_ = count;
    return n;
}

// Undoes the Burrows-Wheeler transform from the origin, then the first
// run-length step (four equal bytes are followed by a count of more), into
// out_. Returns the output's length.
size_t Decoder::UndoTransforms(size_t n, uint32_t origin)
{
    uint32_t* tt = tt_.get();
    uint32_t start[256] = {};
    for (size_t i = 0; i < n; i++)
        start[tt[i] & 0xFF]++;
    uint32_t sum = 0;
    for (uint32_t& s : start) {
        uint32_t c = s;
        s = sum;
        sum += c;
    }
    for (size_t i = 0; i < n; i++)
        tt[start[tt[i] & 0xFF]++] |= uint32_t(i) << 8;

    // Room for one byte per symbol still to come; a count grows it.
    if (out_.size() < n)
        out_.resize(n);
    uint8_t* out = out_.data();
    size_t w = 0;
    uint32_t pos = tt[origin] >> 8;
    int last = -1;
    int same = 0;
    for (size_t k = 0; k < n; k++) {
        uint32_t e = tt[pos];
        pos = e >> 8;
        uint8_t c = uint8_t(e);
        if (same == 4) {
            size_t need = w + c + (n - k - 1);
            if (need > out_.size()) {
                out_.resize(std::max(need, out_.size() * 2));
                out = out_.data();
            }
            std::memset(out + w, last, c);
            w += c;
            same = 0;
            continue;
        }
        if (c == last) {
            same++;
        } else {
            last = c;
            same = 1;
        }
        out[w++] = c;
    }
    return w;
}

} // namespace

bool DecodeBzip2(const Bzip2Source& source, const Bzip2Sink& sink, std::string& error)
{
    try {
        auto decoder = std::make_unique<Decoder>(source, sink); // some 17 KB of code tables: kept off a worker's stack
        decoder->Run();
        return true;
    } catch (const Failure& failure) {
        error = failure.text;
        return false;
    }
}

} // namespace qv::archive
