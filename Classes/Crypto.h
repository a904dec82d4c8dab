// Crypto: the two small ciphers the game relies on, written here so that nothing outside
// the game decides their bytes: MD5 (RFC 1321) for the profile digests and the signature of
// the configuration request, RC4 for the profile values, and the hexadecimal text both are
// stored as. One instance per process exists for callers that expect a shared object; every
// operation is static and stateless.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"

class Crypto : public eng::Ref {
  public:
    using Bytes = std::vector<uint8_t>;
    using Md5Digest = std::array<uint8_t, 16>;

    // The RC4 permutation after the key schedule, with the two stream indices.
    struct Rc4State {
        std::array<uint8_t, 256> s{};
        uint8_t i = 0;
        uint8_t j = 0;
    };

    static Crypto* getInstance();
    static void destroyInstance();

    // MD5 of `length` bytes at `data` as 32 lower-case hexadecimal digits.
    static std::string md5(const void* data, std::size_t length);
    static std::string md5(std::string_view text) { return md5(text.data(), text.size()); }
    static Md5Digest md5Digest(const void* data, std::size_t length);

    // The RC4 key schedule; an empty key gives the identity permutation (no key at all
    // cannot be scheduled, and callers refuse it before they get here).
    static Rc4State rc4Schedule(std::string_view key);
    // Enciphers (or deciphers: the same operation) `length` bytes in place.
    static void rc4Apply(Rc4State& state, uint8_t* data, std::size_t length);
    // A fresh key schedule and the whole of `data` run through it.
    static Bytes rc4(std::string_view key, const Bytes& data);

    // Two digits per byte, no separators.
    static std::string toHex(const uint8_t* data, std::size_t length, bool upperCase);
    static std::string toHex(const Bytes& data, bool upperCase) {
        return toHex(data.data(), data.size(), upperCase);
    }
    // Reverses toHex. The text must have even length and use "0"-"9" and the letters of the
    // chosen case only; anything else is refused.
    static std::optional<Bytes> fromHex(std::string_view text, bool upperCase);

  private:
    Crypto() = default;
};
