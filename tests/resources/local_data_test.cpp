/*
 * Checks the encrypted record store against independent tools: the openssl command line and the
 * LZ4 library rebuild the file name and bytes that a save must produce. Further tests damage,
 * delete and interrupt stored files, and the last ones exercise the AES and gzip helpers alone.
 * The fixture gives each test an emptied folder and an initialized repository, since saving and
 * reading depend on both. The openssl program must be on the path.
 */
#include <gtest/gtest.h>
#include <lz4.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/os/files.h"
#include "resources/aes_extension.h"
#include "resources/file_utility.h"
#include "resources/local_data_repository.h"

namespace OrvCA::LocalData {
namespace {

namespace fs = std::filesystem;
using OrvLib::Extensions::AESExtension;

// Thirty-two characters fill an AES-256 key and sixteen fill one block for the IV; their raw bytes
// are used, so Hex turns them into the 64 and 32 digits that openssl expects.
constexpr char kKey[] = "0123456789abcdef0123456789ABCDEF";
constexpr char kIv[] = "fedcba9876543210";

// Serializes as a map of two entries, the stored field and a computed file name, in this order.
// The byte comparison below depends on both the order and the names.
struct Note : LocalData {
    std::string UserID;
    std::string FileName() const override { return "Note"; }
    std::string StoredFileName() const { return FileName(); }
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("UserID", &Note::UserID), wire::Computed("FileName", &Note::StoredFileName));
    }
};

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // Appends by length instead of as a C string, because ciphertext may contain zero bytes. The
    // loop ends when the pipe has no more data.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::string Hex(const std::string& text) {
    std::string hex;
    // The unsigned type matters: a plain char of 0x80 or more could be negative and would print
    // with a minus sign.
    for (unsigned char c : text) hex += fmt::format("{:02x}", c);
    return hex;
}

class LocalDataTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id may have left.
    LocalDataTest() : _dir(fs::temp_directory_path() / ("yk-local-" + std::to_string(::getpid()))) {
        fs::remove_all(_dir);
        StorageSettings settings;
        settings.LocalDataKey = kKey;
        settings.LocalDataIv = kIv;
        _repository = std::make_unique<LocalDataRepository>(settings, _dir);
        _repository->Initialize();
    }
    ~LocalDataTest() override { fs::remove_all(_dir); }
    fs::path _dir;
    std::unique_ptr<LocalDataRepository> _repository;
};

TEST_F(LocalDataTest, NameAndBytesMatchTheLibrariesOwnTools) {
    Note note;
    note.UserID = "u-42";
    _repository->Save(note);

    // The name: MD5 of the Base64 of the encrypted record name, made with the openssl tool.
    std::string base64 =
        Shell(fmt::format("printf Note | openssl enc -aes-256-cbc -K {} -iv {} -base64 -A", Hex(kKey), Hex(kIv)));
    // A stray newline would change the digest, hence printf without one and -A to keep the Base64
    // on one line. The -r form prints the digest first, so the first 32 characters are the name.
    std::string md5 = Shell(fmt::format("printf %s '{}' | openssl dgst -md5 -r", base64)).substr(0, 32);
    fs::path file = _dir / "LocalData" / md5;
    ASSERT_TRUE(fs::exists(file)) << file;

    // The bytes: the record's map, one LZ4 block from the library itself, the block-array wrapper, then AES.
    std::string map =
        "\x82\xA6UserID\xA4u-42\xA8"
        "FileName\xA4Note";
    // The map is 27 bytes: 0x82 opens two entries, and A6, A4 and A8 prefix strings of 6, 4 and 8
    // bytes. Its literal is split before FileName because the F would otherwise be read as part of
    // the hex escape.
    std::string block(LZ4_compressBound(static_cast<int>(map.size())), '\0');
    block.resize(static_cast<std::size_t>(
        LZ4_compress_default(map.data(), block.data(), static_cast<int>(map.size()), static_cast<int>(block.size()))));
    // An array of two: a one-byte extension holding the uncompressed size, then a binary with a
    // four-byte big-endian length. Writing the sizes as single bytes works only while the map is
    // under 128 bytes and the block under 256.
    std::string packed = "\x92\xD4\x62";
    packed += static_cast<char>(map.size());
    packed += "\xC6";
    packed += std::string(3, '\0') + static_cast<char>(block.size());
    packed += block;
    fs::path plain = _dir / "plain";
    yk::ReplaceFile(plain, packed);
    std::string expected =
        Shell(fmt::format("openssl enc -aes-256-cbc -K {} -iv {} -in {}", Hex(kKey), Hex(kIv), plain.string()));
    EXPECT_EQ(*yk::ReadText(file), expected);

    EXPECT_EQ(_repository->Get<Note>().UserID, "u-42");
}

TEST_F(LocalDataTest, MissingDamagedAndDeletedFiles) {
    EXPECT_EQ(_repository->Get<Note>().UserID, "");  // a default record, and no file made
    EXPECT_TRUE(fs::is_empty(_dir / "LocalData"));
    Note note;
    note.UserID = "abc";
    _repository->Save(note);
    fs::path file = _repository->FilePathOf("Note");
    auto bytes = *yk::ReadFile(file);
    // Changing the last ciphertext byte garbles the whole final block after decryption, padding
    // included.
    bytes.back() ^= 0x5A;
    yk::ReplaceFile(file, bytes);
    EXPECT_ANY_THROW(_repository->Get<Note>());
    EXPECT_TRUE(fs::exists(file));  // left as it is
    // An empty file counts as damaged, not as missing, so it throws instead of giving a default
    // record.
    yk::ReplaceFile(file, std::string_view());
    EXPECT_ANY_THROW(_repository->Get<Note>());
    _repository->Delete<Note>();
    EXPECT_EQ(_repository->Get<Note>().UserID, "");
    _repository->Delete<Note>();  // twice is fine
}

TEST_F(LocalDataTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewRecordWhole) {
    Note note;
    // A large record makes each save take longer, so the kill has a better chance of landing
    // inside one. Every saved text is a single repeated letter, which makes a mixture easy to
    // spot.
    note.UserID = std::string(200000, 'a');
    _repository->Save(note);
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        // The child never leaves its loop, so it ends only by the signal and never runs the
        // fixture's destructor, which would delete the folder under the parent.
        if (child == 0) {
            Note next;
            for (int i = 0;; ++i) {
                next.UserID = std::string(200000, i % 2 ? 'b' : 'a');
                _repository->Save(next);
            }
        }
        // The delay grows from 20 ms to 48 ms over the rounds, so the kills fall at different
        // moments.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string id = _repository->Get<Note>().UserID;
        ASSERT_EQ(id.size(), 200000u);
        EXPECT_EQ(id.find_first_not_of(id.front()), std::string::npos) << "a record of mixed content";
    }
}

TEST_F(LocalDataTest, KeysOfTheWrongLengthStopStartUp) {
    StorageSettings settings;
    settings.LocalDataKey = "short";
    settings.LocalDataIv = kIv;
    LocalDataRepository repository(settings, _dir);
    // Constructing with a bad key is accepted; Initialize is what throws, and its message must
    // name the faulty setting.
    try {
        repository.Initialize();
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("LocalDataKey"), std::string::npos);
    }
}

TEST(AesTest, LengthsPaddingAndPasswords) {
    // Sets shared state used by the calls below: the one-argument Encrypt uses it, and the second
    // value is the salt for keys derived from passwords.
    AESExtension::Configure("vo3FoMmcxgq2Sw9o", "49priyU3jENOjdfb");
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_FALSE(AESExtension::Encrypt(Bytes{}));
    // Padding is always added, so a full block of 16 grows to 32 while 15 bytes grow to 16.
    EXPECT_EQ(AESExtension::Encrypt(Bytes(16, 1))->size(), 32u);
    EXPECT_EQ(AESExtension::Encrypt(Bytes(15, 1))->size(), 16u);
    auto a = AESExtension::CreateAesManaged("password-one");
    auto b = AESExtension::CreateAesManaged("password-one");
    auto c = AESExtension::CreateAesManaged("password-two");
    EXPECT_FALSE(AESExtension::CreateAesManaged(""));
    Bytes data(100, 7);
    auto sealed = AESExtension::Encrypt(data, a.get());
    EXPECT_EQ(*AESExtension::Decrypt(sealed, b.get()), data);
    EXPECT_THROW(AESExtension::Decrypt(Bytes(15, 0), a.get()), OrvLib::Extensions::CryptographicException);
    // Three characters become one 16-byte block, and Base64 turns 16 bytes into 24 characters.
    EXPECT_EQ(AESExtension::Encrypt("abc", *a)->size(), 24u);
    // PBKDF2 as the openssl tool derives it: key and IV from one 48-byte stream.
    std::string derived = Shell(
        "openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:password-one "
        "-kdfopt salt:49priyU3jENOjdfb -kdfopt iter:64 PBKDF2");
    std::string hex;
    for (auto byte : a->Key()) hex += fmt::format("{:02X}:", byte);
    for (auto byte : a->IV()) hex += fmt::format("{:02X}:", byte);
    // The tool prints bytes as upper-case pairs joined by colons, so the trailing colon goes.
    // Comparing only that length ignores the newline after its output.
    hex.pop_back();
    EXPECT_EQ(derived.substr(0, hex.size()), hex);
}

TEST(GzipTest, RoundTripsAndRefusesGarbage) {
    using OrvLib::Extensions::GZipExtensions;
    std::vector<std::uint8_t> data(5000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(*GZipExtensions::Decompress(GZipExtensions::Compress(data)), data);
    EXPECT_TRUE(GZipExtensions::Decompress(GZipExtensions::Compress({}))->empty());
    EXPECT_TRUE(GZipExtensions::Decompress(std::vector<std::uint8_t>{})->empty());
    EXPECT_FALSE(GZipExtensions::Decompress(std::nullopt));
    EXPECT_ANY_THROW(GZipExtensions::Decompress(std::vector<std::uint8_t>{1, 2, 3, 4}));
    auto cut = GZipExtensions::Compress(data);
    // Half a stream lacks its end and trailer, so it must throw rather than return the part that
    // could be read.
    cut.resize(cut.size() / 2);
    EXPECT_ANY_THROW(GZipExtensions::Decompress(cut));
}

}  // namespace
}  // namespace OrvCA::LocalData
