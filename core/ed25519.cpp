// Field elements are five 51-bit limbs modulo p = 2^255 - 19; points are in
// extended coordinates with the unified addition, which is complete on this
// curve and so also serves for doubling. Verification handles public data
// only, so nothing here needs to run in constant time.
#include "core/ed25519.h"

#include <cstdint>
#include <cstring>

namespace qv::crypto {

namespace {

__extension__ typedef unsigned __int128 u128; // a GCC type: 64 x 64 products
constexpr uint64_t kMask = (uint64_t(1) << 51) - 1;

struct Fe {
    uint64_t v[5];
};

void Carry(Fe& h)
{
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 4; i++) {
            h.v[i + 1] += h.v[i] >> 51;
            h.v[i] &= kMask;
        }
        h.v[0] += 19 * (h.v[4] >> 51);
        h.v[4] &= kMask;
    }
}

Fe FromBytes(const uint8_t* s)
{
    uint64_t w[4];
    for (int i = 0; i < 4; i++) {
        w[i] = 0;
        for (int j = 7; j >= 0; j--)
            w[i] = w[i] << 8 | s[8 * i + j];
    }
    w[3] &= 0x7fffffffffffffffULL; // the top bit is x's sign, not part of y
    return {{w[0] & kMask, (w[0] >> 51 | w[1] << 13) & kMask, (w[1] >> 38 | w[2] << 26) & kMask,
        (w[2] >> 25 | w[3] << 39) & kMask, w[3] >> 12}};
}

// The one canonical encoding: the value fully reduced below p.
void ToBytes(uint8_t* s, Fe h)
{
    Carry(h);
    uint64_t q = (h.v[0] + 19) >> 51;
    for (int i = 1; i < 5; i++)
        q = (h.v[i] + q) >> 51;
    h.v[0] += 19 * q;
    for (int i = 0; i < 4; i++) {
        h.v[i + 1] += h.v[i] >> 51;
        h.v[i] &= kMask;
    }
    h.v[4] &= kMask;
    uint64_t w[4] = {h.v[0] | h.v[1] << 51, h.v[1] >> 13 | h.v[2] << 38, h.v[2] >> 26 | h.v[3] << 25,
        h.v[3] >> 39 | h.v[4] << 12};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 8; j++)
            s[8 * i + j] = (uint8_t)(w[i] >> (8 * j));
}

Fe Add(const Fe& f, const Fe& g)
{
    Fe h;
    for (int i = 0; i < 5; i++)
        h.v[i] = f.v[i] + g.v[i];
    Carry(h);
    return h;
}

// f + 4p - g keeps every limb positive for carried inputs.
Fe Sub(const Fe& f, const Fe& g)
{
    Fe h;
    h.v[0] = f.v[0] + 4 * (kMask - 18) - g.v[0];
    for (int i = 1; i < 5; i++)
        h.v[i] = f.v[i] + 4 * kMask - g.v[i];
    Carry(h);
    return h;
}

Fe Mul(const Fe& f, const Fe& g)
{
    const uint64_t* a = f.v;
    const uint64_t* b = g.v;
    uint64_t b1 = 19 * b[1], b2 = 19 * b[2], b3 = 19 * b[3], b4 = 19 * b[4];
    u128 r0 = (u128)a[0] * b[0] + (u128)a[1] * b4 + (u128)a[2] * b3 + (u128)a[3] * b2 + (u128)a[4] * b1;
    u128 r1 = (u128)a[0] * b[1] + (u128)a[1] * b[0] + (u128)a[2] * b4 + (u128)a[3] * b3 + (u128)a[4] * b2;
    u128 r2 = (u128)a[0] * b[2] + (u128)a[1] * b[1] + (u128)a[2] * b[0] + (u128)a[3] * b4 + (u128)a[4] * b3;
    u128 r3 = (u128)a[0] * b[3] + (u128)a[1] * b[2] + (u128)a[2] * b[1] + (u128)a[3] * b[0] + (u128)a[4] * b4;
    u128 r4 = (u128)a[0] * b[4] + (u128)a[1] * b[3] + (u128)a[2] * b[2] + (u128)a[3] * b[1] + (u128)a[4] * b[0];
    r1 += (uint64_t)(r0 >> 51);
    r2 += (uint64_t)(r1 >> 51);
    r3 += (uint64_t)(r2 >> 51);
    r4 += (uint64_t)(r3 >> 51);
    Fe h{{(uint64_t)r0 & kMask, (uint64_t)r1 & kMask, (uint64_t)r2 & kMask, (uint64_t)r3 & kMask, (uint64_t)r4 & kMask}};
    h.v[0] += 19 * (uint64_t)(r4 >> 51);
    Carry(h);
    return h;
}

Fe FromInt(uint64_t n) { return {{n, 0, 0, 0, 0}}; }

// f to the power given as 32 little-endian bytes.
Fe Pow(const Fe& f, const uint8_t* exponent)
{
    Fe r = FromInt(1);
    for (int bit = 255; bit >= 0; bit--) {
        r = Mul(r, r);
        if (exponent[bit / 8] >> (bit % 8) & 1)
            r = Mul(r, f);
    }
    return r;
}

// An exponent of 0xff bytes with its lowest and highest byte given.
struct Exponent {
    uint8_t b[32];
    Exponent(uint8_t low, uint8_t high)
    {
        std::memset(b, 0xff, sizeof(b));
        b[0] = low;
        b[31] = high;
    }
};

Fe Invert(const Fe& f) { return Pow(f, Exponent(0xeb, 0x7f).b); } // p - 2

bool Equal(const Fe& f, const Fe& g)
{
    uint8_t a[32], b[32];
    ToBytes(a, f);
    ToBytes(b, g);
    return std::memcmp(a, b, 32) == 0;
}

bool IsNegative(const Fe& f)
{
    uint8_t s[32];
    ToBytes(s, f);
    return s[0] & 1;
}

struct Point {
    Fe x, y, z, t;
};

struct Curve {
    Fe d, d2, sqrtm1;
    Point base;
};

const Curve& Constants();

bool Decode(Point& p, const uint8_t* s, const Curve& c)
{
    Fe one = FromInt(1);
    Fe y = FromBytes(s);
    Fe y2 = Mul(y, y);
    Fe u = Sub(y2, one);
    Fe v = Add(Mul(c.d, y2), one);
    // x = u v^3 (u v^7)^((p-5)/8), then fixed up by sqrt(-1) if needed.
    Fe v3 = Mul(Mul(v, v), v);
    Fe v7 = Mul(Mul(v3, v3), v);
    Fe x = Mul(Mul(u, v3), Pow(Mul(u, v7), Exponent(0xfd, 0x0f).b));
    Fe vx2 = Mul(v, Mul(x, x));
    if (!Equal(vx2, u)) {
        if (!Equal(vx2, Sub(FromInt(0), u)))
            return false;
        x = Mul(x, c.sqrtm1);
    }
    if (IsNegative(x) != ((s[31] >> 7) != 0))
        x = Sub(FromInt(0), x);
    p = {x, y, one, Mul(x, y)};
    return true;
}

Point AddPoints(const Point& p, const Point& q, const Curve& c)
{
    Fe a = Mul(Sub(p.y, p.x), Sub(q.y, q.x));
    Fe b = Mul(Add(p.y, p.x), Add(q.y, q.x));
    Fe cc = Mul(Mul(p.t, c.d2), q.t);
    Fe d = Mul(Add(p.z, p.z), q.z);
    Fe e = Sub(b, a), f = Sub(d, cc), g = Add(d, cc), h = Add(b, a);
    return {Mul(e, f), Mul(g, h), Mul(f, g), Mul(e, h)};
}

void Encode(uint8_t* s, const Point& p)
{
    Fe zi = Invert(p.z);
    ToBytes(s, Mul(p.y, zi));
    s[31] |= (uint8_t)(IsNegative(Mul(p.x, zi)) << 7);
}

const Curve& Constants()
{
    // A function-local static is made once even when threads arrive together.
    static const Curve curve = [] {
        Curve c{};
        c.d = Mul(Sub(FromInt(0), FromInt(121665)), Invert(FromInt(121666)));
        c.d2 = Add(c.d, c.d);
        c.sqrtm1 = Pow(FromInt(2), Exponent(0xfb, 0x1f).b); // 2^((p-1)/4)
        uint8_t b[32];
        std::memset(b, 0x66, sizeof(b));
        b[0] = 0x58; // y = 4/5, x positive
        Decode(c.base, b, c);
        return c;
    }();
    return curve;
}

// The group order L, little-endian.
const uint8_t kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};

bool BelowOrder(const uint8_t* s)
{
    for (int i = 31; i >= 0; i--) {
        if (s[i] != kOrder[i])
            return s[i] < kOrder[i];
    }
    return false; // equal
}

// 64 little-endian bytes reduced modulo L, a bit at a time from the top.
void ReduceModOrder(uint8_t* out, const uint8_t* in)
{
    uint64_t l[4], r[4] = {};
    for (int i = 0; i < 4; i++) {
        l[i] = 0;
        for (int j = 7; j >= 0; j--)
            l[i] = l[i] << 8 | kOrder[8 * i + j];
    }
    for (int bit = 511; bit >= 0; bit--) {
        for (int i = 3; i > 0; i--)
            r[i] = r[i] << 1 | r[i - 1] >> 63;
        r[0] = r[0] << 1 | (uint64_t)(in[bit / 8] >> (bit % 8) & 1);
        bool atLeast = true;
        for (int i = 3; i >= 0; i--) {
            if (r[i] != l[i]) {
                atLeast = r[i] > l[i];
                break;
            }
        }
        if (atLeast) {
            uint64_t borrow = 0;
            for (int i = 0; i < 4; i++) {
                uint64_t take = l[i] + borrow; // never wraps: no limb of L is all ones
                borrow = r[i] < take ? 1 : 0;
                r[i] -= take;
            }
        }
    }
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 8; j++)
            out[8 * i + j] = (uint8_t)(r[i] >> (8 * j));
}

} // namespace

bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const uint8_t* key = reinterpret_cast<const uint8_t*>(publicKey.data());
    const uint8_t* sig = reinterpret_cast<const uint8_t*>(signature.data());
    if (!BelowOrder(sig + 32))
        return false;
    const Curve& c = Constants();
    Point a;
    if (!Decode(a, key, c))
        return false;

    std::string hashed;
    hashed.reserve(64 + message.size());
    hashed.append(signature.substr(0, 32));
    hashed.append(publicKey);
    hashed.append(message);
    std::string digest = Sha512(hashed);
    uint8_t k[32];
    ReduceModOrder(k, reinterpret_cast<const uint8_t*>(digest.data()));

    // [S]B + [k](-A), both scalars walked together from the top bit.
    Point minusA = {Sub(FromInt(0), a.x), a.y, a.z, Sub(FromInt(0), a.t)};
    Point r = {FromInt(0), FromInt(1), FromInt(1), FromInt(0)};
    const uint8_t* s = sig + 32;
    for (int bit = 255; bit >= 0; bit--) {
        r = AddPoints(r, r, c);
        if (s[bit / 8] >> (bit % 8) & 1)
            r = AddPoints(r, c.base, c);
        if (k[bit / 8] >> (bit % 8) & 1)
            r = AddPoints(r, minusA, c);
    }
    uint8_t encoded[32];
    Encode(encoded, r);
    return std::memcmp(encoded, sig, 32) == 0;
}

} // namespace qv::crypto
