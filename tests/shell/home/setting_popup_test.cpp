/*
 * Checks the steps behind a support link, from the inside out: hexadecimal text becomes key and
 * vector bytes, those encrypt a user id, and the escaped token joins the page's query. The address
 * test builds its expected value from Encrypt and EscapeQueryValue, so it relies on the tests
 * before it to prove those two.
 */
#include "shell/home/setting_popup.h"

#include <gtest/gtest.h>

#include "resources/aes_extension.h"

namespace {

using OrvLib::Extensions::AESExtension;
using OrvLib::Extensions::AesManaged;
using OrvLib::Extensions::FromBase64;

constexpr std::string_view kKey = "000102030405060708090A0B0C0D0E0F101112131415161718191a1b1c1d1e1f";
constexpr std::string_view kIv = "F0f1F2f3F4f5F6f7F8f9FaFbFcFdFeFf";

TEST(SupportLink, HexadecimalPairsBecomeBytesInEitherCaseAndAnOddDigitIsDropped) {
    // Seven digits give three bytes; the final 7 has no partner.
    EXPECT_EQ(shell::HexadecimalStringToByteArray("00ffA07"), (std::vector<std::uint8_t>{0x00, 0xFF, 0xA0}));
    EXPECT_TRUE(shell::HexadecimalStringToByteArray("").empty());
    EXPECT_THROW(shell::HexadecimalStringToByteArray("0g"), std::invalid_argument);
}

TEST(SupportLink, TheUserTokenIsOneAesBlockForAShortIdAndDecryptsBack) {
    const std::string token = shell::Encrypt("user_id=abc", kKey, kIv);
    // Base64 writes 16 bytes as six groups of four characters, hence 24.
    EXPECT_EQ(token.size(), 24u);  // 11 bytes, padded to one 16-byte block
    const AesManaged aes(shell::HexadecimalStringToByteArray(kKey), shell::HexadecimalStringToByteArray(kIv));
    const auto plain = AESExtension::Decrypt(FromBase64(token), &aes);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "user_id=abc");
}

TEST(SupportLink, QueryValuesEscapeWhatAQueryReserves) {
    // Base64 text can hold +, / and =, and a bare + in a query would read as a space.
    EXPECT_EQ(shell::EscapeQueryValue("a+b/c=d e~"), "a%2Bb%2Fc%3Dd+e~");
}

TEST(SupportLink, TheAddressCarriesTheEscapedTokenOrIsNoneWhenASettingIsMissing) {
    const auto address = shell::SupportPageAddress("https://support.example/contact", kKey, kIv, "abc");
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, "https://support.example/contact?uid=" +
                            shell::EscapeQueryValue(shell::Encrypt("user_id=abc", kKey, kIv)));
    // The given address is 32 characters long and already has a query, so the parameter follows at
    // index 32 with &.
    EXPECT_EQ(shell::SupportPageAddress("https://support.example/?lang=ja", kKey, kIv, "abc")->find("&uid="), 32u);
    // 64 characters, as long as a valid key, so only the two last letters make it unusable.
    const std::string notHex = std::string(62, '0') + "zz";
    const struct {
        std::string_view address, key, iv;
    } unusable[] = {
        {"", kKey, kIv},
        {"file:///etc/passwd", kKey, kIv},
        {"https://support.example/", kKey.substr(2), kIv},
        {"https://support.example/", kKey, ""},
        {"https://support.example/", notHex, kIv},
    };
    for (const auto& settings : unusable)
        EXPECT_FALSE(shell::SupportPageAddress(settings.address, settings.key, settings.iv, "abc")) << settings.address;
}

}  // namespace
