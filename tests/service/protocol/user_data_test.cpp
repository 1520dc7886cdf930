/*
 * Covers the player's stored data on the wire: the party with its computed array, the full
 * snapshot, mail expiry times and mail items. Expected bytes are written out where the exact form
 * matters, and MapOf builds partial or odd maps that the writer itself would not produce. A
 * recurring concern is that null, empty and missing stay distinct where the records allow it.
 */
#include "service/protocol/user_data.h"

#include <gtest/gtest.h>

#include "wire/hex_bytes.h"

namespace ServerShared {
namespace {

using wire::DecodeError;
using wire::Deserialize;
using wire::Serialize;
using wire::testing::Hex;
using wire::testing::ToHex;

// A map in the given key order, the values already encoded.
wire::Bytes MapOf(std::initializer_list<std::pair<const char*, wire::Bytes>> entries) {
    wire::Writer out;
    // The header promises one key and one value per entry, and WriteRaw adds the bytes as given. A
    // value that is not exactly one encoded object would shift everything read after it.
    out.WriteMapHeader(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        out.WriteString(key);
        out.WriteRaw(value);
    }
    return std::move(out).Take();
}

TEST(UserParty, WritesItsSlotsFirstAsAComputedArrayAndDropsThemOnReading) {
    UserParty party{.ID = "p1", .Name = "A", .MainCharacterID = "a", .SubCharacter1ID = "", .SubCharacter2ID = {}};
    // CharacterIDs is no member of the record: its three elements "a", "" and nil repeat the main
    // and two sub slots in order. With the five real fields that makes six keys.
    const wire::Bytes expected =
        Hex("86 AC 43 68 61 72 61 63 74 65 72 49 44 73 93 A1 61 A0 C0"
            " A2 49 44 A2 70 31 A4 4E 61 6D 65 A1 41"
            " AF 4D 61 69 6E 43 68 61 72 61 63 74 65 72 49 44 A1 61"
            " AF 53 75 62 43 68 61 72 61 63 74 65 72 31 49 44 A0"
            " AF 53 75 62 43 68 61 72 61 63 74 65 72 32 49 44 C0");
    EXPECT_EQ(ToHex(Serialize(party)), ToHex(expected));

    const auto back = Deserialize<UserParty>(expected);
    EXPECT_EQ(back.ID, "p1");
    EXPECT_EQ(back.MainCharacterID, "a");
    EXPECT_EQ(back.SubCharacter1ID, "");
    EXPECT_EQ(back.SubCharacter2ID, std::nullopt);

    // ID comes after the array on purpose: reading "q" correctly shows that the reader consumed
    // the array to its exact end.
    const auto slots = [](wire::Bytes value) {
        return MapOf({{"CharacterIDs", std::move(value)}, {"ID", Hex("A1 71")}});
    };
    // Two elements instead of three are fine, as the contents are dropped; the slots are read from
    // their own keys.
    EXPECT_EQ(Deserialize<UserParty>(slots(Hex("92 A1 7A A1 7A"))).ID, "q");
    EXPECT_EQ(Deserialize<UserParty>(slots(Hex("C0"))).ID, "q");
    EXPECT_EQ(Deserialize<UserParty>(slots(Hex("90"))).MainCharacterID, std::nullopt);
    // A number, a map and an array holding a number all fail, so the dropped value is still
    // checked for type.
    for (const char* wrong : {"05", "80", "91 01"}) {
        EXPECT_THROW(Deserialize<UserParty>(slots(Hex(wrong))), DecodeError) << wrong;
    }
}

// Mixes the cases a round trip could lose: a null element inside a list, a present but empty list,
// a negative number, an empty string and numbers of different encoded sizes.
PlayerData FullSnapshot() {
    PlayerData data;
    data.Orb = 5;
    data.FreeOrb = 300;
    data.AccountConnectionToken = "T0K";
    data.ID = "u1";
    data.Name = "宵";
    data.Level = 12;
    data.CurrentExp = 70000;
    data.Gold = 1;
    data.Stamina = std::make_shared<UserStamina>(UserStamina{"s", 50, 20, "2021-02-01T03:04:05Z"});
    data.Characters = {
        {std::make_shared<UserCharacter>(UserCharacter{.ID = "c", .MasterID = 3, .Skill01Id = 9}), nullptr}};
    data.Parties = {{std::make_shared<UserParty>(UserParty{.ID = "p", .MainCharacterID = "c"})}};
    data.Equipments = {{std::make_shared<UserEquipment>(UserEquipment{"e", 4, 2, 10, 1})}};
    data.Stages = {{std::make_shared<UserStage>(UserStage{"st", 101, true, false, true})}};
    // The vector type is spelled out because assigning plain {} would leave the optional without a
    // value, and the key would then stand for null instead of an empty list.
    data.EventStages = std::vector<std::shared_ptr<UserEventStage>>{};
    data.Mails = {{std::make_shared<UserMail>(
        UserMail{.Id = "m", .ExpiredTime = {.seconds = 1614556800}, .Items = {{std::make_shared<MailItem>()}}})}};
    data.Items = {{std::make_shared<UserItem>(UserItem{"i", 7, 99})}};
    data.LoginBonuses = {{std::make_shared<UserLoginBonus>(UserLoginBonus{1, 2, "t", 3, {}})}};
    data.SkipTicket = -1;
    data.LoginBonusCounts = "";
    return data;
}

TEST(PlayerData, IsAMapOfNineteenKeysThatRoundTrips) {
    const wire::Bytes bytes = Serialize(FullSnapshot());
    // A one-byte map header counts up to 15 keys, so 19 (0x13) needs DE and a two-byte count.
    EXPECT_EQ(ToHex({bytes.begin(), bytes.begin() + 3}), "DE 00 13");
    const auto back = Deserialize<PlayerData>(bytes);
    // Bytes are compared because the nested records sit behind shared pointers, whose == compares
    // addresses and not contents.
    EXPECT_EQ(Serialize(back), bytes);
    EXPECT_EQ((*back.Characters)[1], nullptr);
    EXPECT_EQ(back.Stamina->UpdatedAt, "2021-02-01T03:04:05Z");
    EXPECT_EQ((*back.Mails)[0]->ExpiredTime.seconds, 1614556800);
    EXPECT_EQ(back.SkipTicket, -1);
    EXPECT_EQ(back.EventStages, std::vector<std::shared_ptr<UserEventStage>>{});
}

TEST(PlayerData, KeepsNullMembersNullAndReadsMissingKeysAsZero) {
    PlayerData nulls;
    nulls.Name = std::nullopt;
    const auto back = Deserialize<PlayerData>(Serialize(nulls));
    EXPECT_EQ(back.Stamina, nullptr);
    EXPECT_EQ(back.Characters, std::nullopt);
    EXPECT_EQ(back.LoginBonuses, std::nullopt);
    EXPECT_EQ(back.Name, std::nullopt);

    // "Note" is unknown and holds an array, so it must be skipped whole; 0A is the 10 expected for
    // Gold.
    const auto sparse = Deserialize<PlayerData>(MapOf({{"Gold", Hex("0A")}, {"Note", Hex("92 01 02")}}));
    EXPECT_EQ(sparse.Level, 0);  // not the fresh record's 1
    EXPECT_EQ(sparse.Name, std::nullopt);
    EXPECT_EQ(sparse.Gold, 10u);
}

TEST(UserMail, WritesItsExpiryAsTheShortestTimestamp) {
    // Returns the encoded ExpiredTime alone, by walking the map and noting the reader's position
    // before and after skipping that value.
    const auto expiryBytes = [](wire::Timestamp when) {
        const wire::Bytes bytes = Serialize(UserMail{.ExpiredTime = when});
        wire::Reader in(bytes);
        for (std::uint32_t n = in.ReadMapHeader(); n > 0; --n) {
            if (in.ReadStringView() == "ExpiredTime") {
                const auto start = in.Position();
                in.Skip();
                return ToHex(
                    {bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(in.Position())});
            }
            // Values of other keys must be skipped too, or the next pass would read a value as a
            // key.
            in.Skip();
        }
        return std::string();
    };
    // 1614556800 is 0x603C2E80 and fits 32 bits, so with no nanoseconds the four-byte form is
    // enough.
    EXPECT_EQ(expiryBytes({.seconds = 1614556800}), "D6 FF 60 3C 2E 80");
    // Nanoseconds force the eight-byte form, where they fill the top 30 bits: 500,000,000 shifted
    // left by two is 0x77359400, followed here by the same seconds.
    EXPECT_EQ(expiryBytes({.seconds = 1614556800, .nanoseconds = 500'000'000}), "D7 FF 77 35 94 00 60 3C 2E 80");
    // Seconds before 1970 are negative, which only the twelve-byte form can hold.
    EXPECT_EQ(expiryBytes({}), "C7 0C FF 00 00 00 00 FF FF FF F1 88 6E 09 00");  // year 1, when never set
}

TEST(MailItem, WritesItsKindAsANumberAndReadsAnyNumberBack) {
    const MailItem item{.MailItemType = MailItemType::Equipment, .ItemID = 1001, .Num = 1};
    EXPECT_EQ(ToHex(Serialize(item)),
              "83 AC 4D 61 69 6C 49 74 65 6D 54 79 70 65 03 A6 49 74 65 6D 49 44 CD 03 E9 A3 4E 75 6D 01");
    // 7 is kept as it is, so an unknown kind from the wire does not fail the whole record; code
    // that switches on the kind must allow for it.
    const auto odd = Deserialize<MailItem>(MapOf({{"MailItemType", Hex("07")}}));
    EXPECT_EQ(static_cast<int>(odd.MailItemType), 7);

    MailContent mail{.Title = "t", .Content = {}, .MailItems = {{std::make_shared<MailItem>(item), nullptr}}};
    const auto back = Deserialize<MailContent>(Serialize(mail));
    // at() throws if the list came back too short, where [] would read out of bounds.
    EXPECT_EQ(back.MailItems->at(0)->ItemID, 1001u);
    EXPECT_EQ(back.MailItems->at(1), nullptr);
    EXPECT_EQ(back.Content, std::nullopt);
}

}  // namespace
}  // namespace ServerShared
