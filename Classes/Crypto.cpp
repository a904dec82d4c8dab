// MD5 after RFC 1321 (64-byte blocks, four rounds of sixteen steps, little-endian words) and
// RC4 (key schedule and output stream), with the hexadecimal text they are stored as.
#include "Crypto.h"

#include <cstring>

namespace {

// Set by getInstance on first use and given up in destroyInstance.
Crypto* gInstance = nullptr;

// Per-step left rotations of the four rounds.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), the table T of the RFC, spelled out so that no floating
// point result decides a digest.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `n` must stay within 1 to 31, since a shift by 32 is undefined for a 32-bit value. The table
// above holds 4 to 23.
inline uint32_t rotl(uint32_t x, uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

void md5Block(uint32_t state[4], const uint8_t block[64]) {
    uint32_t m[16];
    for (int k = 0; k < 16; ++k) {
        // Assembling the word from single bytes makes the result independent of the machine's byte
        // order and of the block's alignment: bytes 01 02 03 04 give 0x04030201.
        m[k] = static_cast<uint32_t>(block[4 * k]) |
               (static_cast<uint32_t>(block[4 * k + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * k + 2]) << 16) |
               (static_cast<uint32_t>(block[4 * k + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f;
        uint32_t g;
        // Each round has its own mixing function and its own order of message words. Step 17, for
        // example, takes word (5 * 17 + 1) % 16 = 6, and step 49 takes (7 * 49) % 16 = 7.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The sums rely on unsigned arithmetic wrapping at 2^32. The new value must be computed
        // before the registers move, because it needs the old a and b.
        const uint32_t next = b + rotl(a + f + kSine[i] + m[g], kShift[i]);
        // The registers shift from the end, so each old value is read before it is overwritten.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the state rather than replacing it, which chains each block to those
    // before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Returns 0 to 15, or -1 for anything else, including letters of the other case: 'F' is 15 with
// `upperCase` and -1 without.
int hexValue(char c, bool upperCase) {
    if (c >= '0' && c <= '9') return c - '0';
    const char first = upperCase ? 'A' : 'a';
    if (c >= first && c <= first + 5) return c - first + 10;
    return -1;
}

}  // namespace

Crypto* Crypto::getInstance() {
    if (!gInstance) gInstance = new Crypto();
    return gInstance;
}

void Crypto::destroyInstance() {
    if (gInstance) gInstance->release();
    // Clearing the pointer lets a later getInstance build a new object instead of handing out the
    // released one.
    gInstance = nullptr;
}

Crypto::Md5Digest Crypto::md5Digest(const void* data, std::size_t length) {
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Full blocks are hashed straight from the caller's memory. With 150 bytes, 128 are handled
    // here and 22 go to the tail.
    std::size_t whole = length - length % 64;
    for (std::size_t off = 0; off < whole; off += 64) md5Block(state, bytes + off);

    // The tail: the remaining bytes, a single 1 bit, zeros up to 56 mod 64, then the length
    // in bits as a 64-bit little-endian number.
    uint8_t tail[128] = {};
    const std::size_t rest = length - whole;
    // With nothing left over `data` is not touched, so an empty input may come with a null
    // pointer.
    if (rest) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the eight length bytes need nine places. With 55 bytes left they just fill
    // one block; with 56 the length no longer fits and a second block is added.
    const std::size_t tailLength = rest < 56 ? 64 : 128;
    // Widened before the multiplication, so a 32-bit size cannot overflow.
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int k = 0; k < 8; ++k) tail[tailLength - 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
    for (std::size_t off = 0; off < tailLength; off += 64) md5Block(state, tail + off);

    Md5Digest out{};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k) out[4 * w + k] = static_cast<uint8_t>(state[w] >> (8 * k));
    return out;
}

std::string Crypto::md5(const void* data, std::size_t length) {
    const Md5Digest digest = md5Digest(data, length);
    return toHex(digest.data(), digest.size(), false);
}

Crypto::Rc4State Crypto::rc4Schedule(std::string_view key) {
    Rc4State st;
    for (int k = 0; k < 256; ++k) st.s[k] = static_cast<uint8_t>(k);
    // Also keeps the modulo below from dividing by zero.
    if (key.empty()) return st;
    uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        // The key repeats until all 256 places are done, and j wraps at 256: 200 + 50 + 10 gives
        // 4.
        j = static_cast<uint8_t>(j + st.s[k] + static_cast<uint8_t>(key[k % key.size()]));
        std::swap(st.s[k], st.s[j]);
    }
    return st;
}

void Crypto::rc4Apply(Rc4State& st, uint8_t* data, std::size_t length) {
    for (std::size_t n = 0; n < length; ++n) {
        // Both indices live in the state, so consecutive calls continue one stream: a buffer
        // handled in two pieces comes out the same as in one call.
        st.i = static_cast<uint8_t>(st.i + 1);
        st.j = static_cast<uint8_t>(st.j + st.s[st.i]);
        // The swap comes before the output byte is picked; the other order would give a different
        // stream.
        std::swap(st.s[st.i], st.s[st.j]);
        data[n] ^= st.s[static_cast<uint8_t>(st.s[st.i] + st.s[st.j])];
    }
}

Crypto::Bytes Crypto::rc4(std::string_view key, const Bytes& data) {
    // Each call starts the stream from its beginning, so applying the same key to the result
    // restores the data.
    Rc4State st = rc4Schedule(key);
    Bytes out = data;
    rc4Apply(st, out.data(), out.size());
    return out;
}

std::string Crypto::toHex(const uint8_t* data, std::size_t length, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.resize(length * 2);
    for (std::size_t n = 0; n < length; ++n) {
        out[2 * n] = digits[data[n] >> 4];
        out[2 * n + 1] = digits[data[n] & 0x0f];
    }
    return out;
}

std::optional<Crypto::Bytes> Crypto::fromHex(std::string_view text, bool upperCase) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes out(text.size() / 2);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const int hi = hexValue(text[2 * n], upperCase);
        const int lo = hexValue(text[2 * n + 1], upperCase);
        // One bad digit refuses the whole text, and no partial result is returned. Empty text is
        // valid and gives an empty list.
        if (hi < 0 || lo < 0) return std::nullopt;
        out[n] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return out;
}
