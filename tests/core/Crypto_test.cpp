// Known-answer tests of the two ciphers and the hexadecimal text.
#include "Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Md5Case {
    std::string input;
    const char* digest;
};

TEST(Crypto, Md5MatchesTheRfc1321Suite) {
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The digest is a C string, but md5 gives a std::string, so the texts are compared, not the
    // pointers.
    for (const auto& c : cases) EXPECT_EQ(Crypto::md5(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Crypto, Md5PaddingAroundBlockEdges) {
    // The tail handling differs below 56, from 56 to 63 and at whole blocks.
    const std::pair<std::size_t, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    // MD5 ends the message with one marker byte and an 8-byte length, in blocks of 64. 55 + 1 + 8
    // = 64 just fits; 56 spills into a second block. 119 and 120 are the same edge one block
    // later.
    for (const auto& [n, digest] : cases) EXPECT_EQ(Crypto::md5(std::string(n, 'a')), digest) << n;
}

TEST(Crypto, Md5TextIsLowerCaseHexOf32Digits) {
    const std::string d = Crypto::md5("tarrowick");
    // Stops here on a wrong length, since the character check below would also pass for an empty
    // text.
    ASSERT_EQ(d.size(), 32u);
    EXPECT_EQ(d.find_first_not_of("0123456789abcdef"), std::string::npos);
}

std::string rc4Hex(const std::string& key, const std::string& plain) {
    // The flag asks for upper-case digits, so expected texts are written in capitals.
    return Crypto::toHex(Crypto::rc4(key, Crypto::Bytes(plain.begin(), plain.end())), true);
}

TEST(Crypto, Rc4PublishedVectors) {
    EXPECT_EQ(rc4Hex("Key", "Plaintext"), "BBF316E8D940AF0AD3");
    EXPECT_EQ(rc4Hex("Wiki", "pedia"), "1021BF0420");
    EXPECT_EQ(rc4Hex("Secret", "Attack at dawn"), "459448701A190F4FA514250A38D4");
}

// RFC 6229: key stream (the cipher of zero bytes) at given offsets.
TEST(Crypto, Rc4KeyStreamOfRfc6229) {
    struct Case {
        std::string key;
        std::size_t offset;
        const char* stream;
    };
    // The explicit length makes the key exactly these five bytes, without relying on a terminator.
    const std::string key40("\x01\x02\x03\x04\x05", 5);
    std::string key128;
    for (int k = 1; k <= 16; ++k) key128 += static_cast<char>(k);
    const Case cases[] = {
        {key40, 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {key40, 16, "6982944f18fc82d589c403a47a0d0919"},
        {key40, 1536, "d8729db41882259bee4f825325f5a130"},
        {key40, 4096, "ff25b58995996707e51fbdf08b34d875"},
        {key128, 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const auto& c : cases) {
        // The stream can only be reached from its start, so everything before the offset is
        // ciphered too: offset 4096 needs 4112 zero bytes, of which the last 16 are compared.
        const Crypto::Bytes zeros(c.offset + 16, 0);
        const Crypto::Bytes out = Crypto::rc4(c.key, zeros);
        EXPECT_EQ(Crypto::toHex(out.data() + c.offset, 16, false), c.stream)
            << "key bytes " << c.key.size() << " offset " << c.offset;
    }
}

TEST(Crypto, Rc4IsItsOwnInverse) {
    Crypto::Bytes data;
    // 300 bytes run past RC4's 256-entry state, so its index wraps. The cast keeps the low byte: k
    // = 37 gives 259, stored as 3.
    for (int k = 0; k < 300; ++k) data.push_back(static_cast<uint8_t>(k * 7));
    // Holds only if each call sets up the key afresh; state carried over would give the second
    // pass another stream.
    EXPECT_EQ(Crypto::rc4("vgT4k9Qe", Crypto::rc4("vgT4k9Qe", data)), data);
    EXPECT_NE(Crypto::rc4("vgT4k9Qe", data), Crypto::rc4("vgT4k9Qf", data));
}

TEST(Crypto, HexInBothCasesAndWhatIsRefused) {
    const Crypto::Bytes bytes = {0x00, 0x9f, 0xab, 0xff};
    EXPECT_EQ(Crypto::toHex(bytes, true), "009FABFF");
    EXPECT_EQ(Crypto::toHex(bytes, false), "009fabff");
    EXPECT_EQ(Crypto::fromHex("009FABFF", true), bytes);
    EXPECT_EQ(Crypto::fromHex("009fabff", false), bytes);
    // Empty text is valid and gives an empty value, unlike the refusals below, which give no
    // value.
    EXPECT_EQ(Crypto::fromHex("", true), Crypto::Bytes{});
    // Wrong case first, then odd lengths, then pairs with a character that is no hex digit.
    const char* refusedUpper[] = {"009fabff", "009FaBFF", "0", "ABC", "0G", "0 ", "-1", "0x"};
    for (const char* t : refusedUpper) EXPECT_FALSE(Crypto::fromHex(t, true).has_value()) << t;
    EXPECT_FALSE(Crypto::fromHex("009FABFF", false).has_value());
    // Length 2 keeps the NUL in the text; otherwise this would merely repeat the odd-length case
    // "0".
    EXPECT_FALSE(Crypto::fromHex(std::string("0\0", 2), true).has_value());
}

TEST(Crypto, SharedInstanceComesAndGoes) {
    Crypto* a = Crypto::getInstance();
    EXPECT_EQ(Crypto::getInstance(), a);
    Crypto::destroyInstance();
    Crypto::destroyInstance();  // twice is harmless
    // Only non-null is checked, as a new object may get the old address.
    EXPECT_NE(Crypto::getInstance(), nullptr);
    Crypto::destroyInstance();
}

}  // namespace
