// A zip writer and reader of the plain kind: deflated or stored entries, no comment, no
// ZIP64. Entries are checked against their CRC when they are opened.
#include "harness/ZipArchive.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <SDL_stdinc.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vt {

namespace {

// Builds and reads zip files as byte buffers in memory. Writing deflates each named file, appends
// a local header and the data to one buffer and a matching central record to another, then joins
// the two and closes with an end record. Opening loads the whole file and walks the central
// records into a map by name; openEntry later finds and unpacks one entry from the kept bytes. The
// result is an SDL_RWops with its own copy of the data, so it does not depend on the archive
// staying alive.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// The low half goes first because zip numbers are little-endian: 0x04034b50 becomes the bytes 50
// 4b 03 04.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Gives 0 when the two bytes do not both lie in the buffer. No signature is 0, so a cut-off
// archive is refused by the same comparison as a wrong one.
uint32_t get16(const std::vector<uint8_t>& in, std::size_t at) {
    return at + 2 <= in.size() ? uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 : 0;
}
uint32_t get32(const std::vector<uint8_t>& in, std::size_t at) {
    return get16(in, at) | get16(in, at + 2) << 16;
}

bool deflateRaw(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib's own header and checksum,
    // which is what zip entries hold; inflateRaw has to use the same -15.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound is the worst case for this input, so one call with Z_FINISH can reach the end
    // of the stream; the buffer is then cut to what was produced.
    out.resize(deflateBound(&z, uLong(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

// The caller sizes out to the expected length beforehand. A stream that ends short of it, or needs
// more room, counts as a failure.
bool inflateRaw(const uint8_t* in, std::size_t size, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(size);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == out.size();
    inflateEnd(&z);
    return ok;
}

// One entry's bytes behind SDL's read, seek and size; the RWops owns them.
struct Reader {
    std::vector<uint8_t> bytes;
    Sint64 pos = 0;
};
Reader* readerOf(SDL_RWops* rw) {
    return static_cast<Reader*>(rw->hidden.unknown.data1);
}

// The bytes move into a heap Reader that the close callback deletes along with the RWops, so a
// caller that never closes leaks both. The callbacks capture nothing, because SDL stores plain
// function pointers; they reach their state through readerOf.
SDL_RWops* readerOps(std::vector<uint8_t> bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Reader{std::move(bytes), 0};
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(readerOf(c)->bytes.size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        Reader* r = readerOf(c);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? r->pos
                                                    : Sint64(r->bytes.size());
        const Sint64 to = base + offset;
        // The position just past the last byte is allowed, so seeking to the end works. A refused
        // seek returns -1 from SDL_SetError and leaves pos unchanged.
        if (to < 0 || to > Sint64(r->bytes.size())) return SDL_SetError("seek out of the entry");
        return r->pos = to;
    };
    rw->read = [](SDL_RWops* c, void* ptr, size_t size, size_t count) -> size_t {
        Reader* r = readerOf(c);
        if (size == 0) return 0;
        const size_t left = r->bytes.size() - size_t(r->pos);
        // Only whole items are read: with 10 bytes left, a size of 4 and a count of 5 give 2
        // items, and the last 2 bytes stay unread.
        const size_t n = std::min(count, left / size);
        SDL_memcpy(ptr, r->bytes.data() + r->pos, n * size);
        r->pos += Sint64(n * size);
        return n;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t {
        SDL_SetError("a packed resource is read-only");
        return 0;
    };
    rw->close = [](SDL_RWops* c) -> int {
        delete readerOf(c);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

// zipPath is not touched until every file has been read and packed, so an unreadable file leaves
// no partial archive.
bool ZipArchive::write(const std::string& zipPath, const std::string& folder,
                       const std::vector<std::string>& names) {
    std::vector<uint8_t> out, directory;
    for (const std::string& name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) return false;
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        std::vector<uint8_t> packed;
        if (!deflateRaw(data, packed)) return false;
        const uint32_t crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
        // Taken before the local header is appended, because the central record must point at that
        // header's first byte.
        const uint32_t offset = uint32_t(out.size());
        // Both headers hold the same fields in the same order. The central one adds 2 bytes near
        // the front and 14 at the back, which makes 46 fixed bytes against 30; open and openEntry
        // count on these sizes.
        auto header = [&](std::vector<uint8_t>& h, bool central) {
            put32(h, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(h, 20);  // made by
            put16(h, 20);               // needed to extract
            put16(h, 0);                // flags
            put16(h, 8);                // deflated
            put16(h, 0);                // time
            put16(h, 0x21);             // date: 1980-01-01
            put32(h, crc);
            put32(h, uint32_t(packed.size()));
            put32(h, uint32_t(data.size()));
            put16(h, uint32_t(name.size()));
            put16(h, 0);  // extra
            if (central) {
                put16(h, 0);  // comment
                put16(h, 0);  // disk
                put16(h, 0);  // internal attributes
                put32(h, 0);  // external attributes
                put32(h, offset);
            }
            h.insert(h.end(), name.begin(), name.end());
        };
        header(out, false);
        out.insert(out.end(), packed.begin(), packed.end());
        header(directory, true);
    }
    const uint32_t dirOffset = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    // This end record is 22 bytes long, and its last field says that no comment follows, which is
    // why open can look for it exactly 22 bytes before the end.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(names.size()));
    put16(out, uint32_t(names.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, dirOffset);
    put16(out, 0);
    std::ofstream file(zipPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

// The map is emptied first, so nothing of an earlier archive remains. After a failure it may still
// hold the records read before the bad one.
bool ZipArchive::open(const std::string& zipPath) {
    entries_.clear();
    std::ifstream in(zipPath, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file yields no bytes and is refused here too; the test also keeps the subtraction
    // below from wrapping around.
    if (bytes_.size() < 22) return false;
    const std::size_t end = bytes_.size() - 22;
    if (get32(bytes_, end) != 0x06054b50) return false;
    const uint32_t count = get16(bytes_, end + 10);
    std::size_t at = get32(bytes_, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (get32(bytes_, at) != 0x02014b50) return false;
        Entry e;
        e.method = uint16_t(get16(bytes_, at + 10));
        e.crc = get32(bytes_, at + 16);
        e.packed = get32(bytes_, at + 20);
        e.unpacked = get32(bytes_, at + 24);
        const uint32_t nameLen = get16(bytes_, at + 28);
        const uint32_t skip = get16(bytes_, at + 30) + get16(bytes_, at + 32);
        e.offset = get32(bytes_, at + 42);
        if (at + 46 + nameLen > bytes_.size()) return false;
        entries_[std::string(bytes_.begin() + long(at) + 46, bytes_.begin() + long(at + 46 + nameLen))] = e;
        at += 46 + nameLen + skip;
    }
    return true;
}

SDL_RWops* ZipArchive::openEntry(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    const Entry& e = it->second;
    // The name and extra lengths are taken from the local header, as its extra field may differ
    // from the central one. With a 5-byte name and no extra field, the data starts 35 bytes after
    // the offset.
    const std::size_t data = std::size_t(e.offset) + 30 + get16(bytes_, e.offset + 26) +
                             get16(bytes_, e.offset + 28);
    if (get32(bytes_, e.offset) != 0x04034b50 || data + e.packed > bytes_.size()) return nullptr;
    std::vector<uint8_t> out(e.unpacked);
    // The copy writes e.packed bytes into a buffer of e.unpacked, so the sizes must match; a
    // stored entry where they differ falls through to the method test and is refused.
    if (e.method == 0 && e.packed == e.unpacked)
        std::copy_n(bytes_.begin() + long(data), e.packed, out.begin());
    else if (e.method != 8 || !inflateRaw(bytes_.data() + data, e.packed, out))
        return nullptr;
    if (uint32_t(crc32(0, out.data(), uInt(out.size()))) != e.crc) return nullptr;
    return readerOps(std::move(out));
}

}  // namespace vt
