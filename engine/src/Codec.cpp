// Codec: base64 and zlib/gzip streams for outside data (embedded particle images, .pvr.ccz).
#include "engine/Codec.h"

#include <zlib.h>

#include <cstring>

namespace eng::codec {

namespace {
// Converts between bytes and base64 text, and packs or unpacks zlib and gzip data held in memory.
// inflate() insists on a complete stream and caps its output, while inflatePrefix() settles for
// the leading bytes. Each decoder empties its output first. In this table the position of a
// character is its 6-bit value, which decodeChar() maps back.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;  // '-' and '_': the URL-safe spelling
    if (c == '/' || c == '_') return 63;
    return -1;
}
}  // namespace

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // Four characters carry three bytes; whitespace and padding only make this estimate too high.
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = decodeChar(c);
        // On failure out keeps the bytes decoded so far, so callers must go by the result.
        if (v < 0 || padding) return false;  // data after padding is damage too
        // Only the low bits not yet written matter; older ones shift out at the top. For "TW" the
        // values 19 and 22 give 1238 in 12 bits; shifting right by 4 yields 77, the letter M, and
        // 4 bits wait.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xff));
        }
    }
    // Padding is not required: "TQ" decodes to M just as "TQ==" does, and the 4 spare bits are
    // dropped.
    return true;
}

std::string base64Encode(const uint8_t* data, std::size_t size) {
    std::string out;
    // Rounds up to whole groups, so 4 bytes reserve 8 characters.
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < size) n |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) n |= data[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < size ? kAlphabet[n & 63] : '=');
    }
    return out;
}

bool inflate(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
             std::size_t maxSize) {
    out.clear();
    if (!data || size == 0) return false;
    z_stream zs;
    // Zeroed allocator fields tell zlib to use its own.
    std::memset(&zs, 0, sizeof zs);
    // 15 + 32: accept both zlib and gzip headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR, zlib's answer when it can make no progress, also ends the loop here, so
        // cut-off input fails instead of spinning.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t got = sizeof chunk - zs.avail_out;
        // Checked before appending, so out stays within maxSize however far a small input expands;
        // exactly maxSize is allowed.
        if (out.size() + got > maxSize) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

bool inflatePrefix(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
                   std::size_t want) {
    out.clear();
    if (!data || size == 0 || want == 0) return false;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    // zlib writes straight into out and stops when it is full, so the rest of the stream is not
    // unpacked.
    out.resize(want);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = out.data();
    zs.avail_out = uInt(want);
    int rc = Z_OK;
    while (zs.avail_out > 0 && rc == Z_OK) rc = ::inflate(&zs, Z_NO_FLUSH);
    out.resize(want - zs.avail_out);
    inflateEnd(&zs);
    // A stream that ends or is cut off early still succeeds if it gave at least one byte, so out
    // may be shorter than want.
    return rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR ? !out.empty() : false;
}

std::vector<uint8_t> deflate(const uint8_t* data, std::size_t size, bool gzip) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() covers the worst case, so one Z_FINISH call can complete the stream without a
    // loop.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = ::deflate(&zs, Z_FINISH);
    // An empty result means failure, as even empty input packs to a few bytes.
    out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
    deflateEnd(&zs);
    return out;
}

}  // namespace eng::codec
