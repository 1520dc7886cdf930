/*
 * Checks the shop's rules without running the game: the pieces a character wears in a preview, the
 * orb total and the address of the legal page. The preview tests share a fixture that joins master
 * rows, the worn pieces and the owned records, and each test fills in only the user data it needs.
 */
#include "outgame/collection/shop/fashion_shop.h"

#include <gtest/gtest.h>

#include "masterdata/database_builder.h"
#include "outgame/collection/shop/shop_popup.h"

namespace collection {
namespace {

// In the rows below, category 1 holds weapons and category 2 costumes. A preview swaps pieces
// within one category.
master::Equipment Piece(std::uint32_t id, std::uint32_t character, std::uint8_t category, const char* skin) {
    master::Equipment row;
    row.ID = id;
    row.CharacterID = character;
    row.Category = category;
    row.SkinName = skin;
    return row;
}

struct PreviewFixture : ::testing::Test {
    PreviewFixture() {
        master::DatabaseBuilder builder;
        builder.Append(std::vector{Piece(3101, 3, 1, "weapon1"), Piece(3102, 3, 1, "weapon2"),
                                   Piece(3201, 3, 2, "original_costume"), Piece(3202, 3, 2, "costume2")});
        db = std::make_shared<master::MemoryDatabase>(builder.Build());
    }
    // Takes the ids of owned records, not master numbers. Own supplies the record that leads from
    // such an id to its master row.
    void Wear(const char* weaponId, const char* costumeId) {
        ServerShared::UserCharacter character;
        character.ID = "c3";
        character.MasterID = 3;
        character.WeaponID = weaponId;
        character.CostumeID = costumeId;
        characters.Update(std::vector{std::make_shared<ServerShared::UserCharacter>(character)});
    }
    void Own(const char* id, std::uint32_t masterId) {
        ServerShared::UserEquipment piece;
        piece.ID = id;
        piece.MasterID = masterId;
        equipments.Add(piece);
    }
    // Keeps the order PreviewPieces gives, so the tests check order as well as content.
    std::vector<std::string> Skins(std::uint32_t previewed) {
        std::vector<std::string> skins;
        for (const auto& row : PreviewPieces(*db, characters, equipments, db->EquipmentTable().FindByID(previewed)))
            skins.push_back(row->SkinName.Str());
        return skins;
    }

    std::shared_ptr<master::MemoryDatabase> db;
    userdata::UserCharacterListEntity characters;
    userdata::UserEquipmentListEntity equipments;
};

TEST_F(PreviewFixture, ThePreviewedPieceReplacesTheWornOneOfItsCategory) {
    Own("w", 3101);
    Own("c", 3201);
    Wear("w", "c");
    // Record "w" leads to 3101 and stays; "c" leads to 3201 and gives way to 3202. The weapon
    // comes first whichever piece is previewed.
    EXPECT_EQ(Skins(3202), (std::vector<std::string>{"weapon1", "costume2"}));
    EXPECT_EQ(Skins(3102), (std::vector<std::string>{"weapon2", "original_costume"}));
}

TEST_F(PreviewFixture, WithoutTheCharacterOrItsRecordsOnlyThePreviewedPieceShows) {
    EXPECT_EQ(Skins(3202), std::vector<std::string>{"costume2"});
    // The character now exists, but nothing was added with Own, so the worn weapon has no record
    // and is left out.
    Wear("gone", "");
    EXPECT_EQ(Skins(3102), std::vector<std::string>{"weapon2"});
}

TEST(ShopCounters, OrbsArePaidAndFreeTogether) {
    userdata::UserEntity user;
    user.UpdateOrb(3);
    user.UpdateFreeOrb(2);
    EXPECT_EQ(OrbTotal(user), 5u);
}

TEST(ShopLegalPage, ThePageLiesUnderThePublishedAddress) {
    EXPECT_EQ(LegalPageAddress("https://example.jp/legal/"), "https://example.jp/legal/tokutei.html");
    // A missing final slash is added, so both spellings give the same page.
    EXPECT_EQ(LegalPageAddress("https://example.jp/legal"), "https://example.jp/legal/tokutei.html");
    EXPECT_EQ(LegalPageAddress(""), std::nullopt) << "no address set: nothing to open";
}

}  // namespace
}  // namespace collection
