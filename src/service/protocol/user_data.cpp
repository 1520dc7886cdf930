/*
 * Builds a party's slot list afresh from its three ids.
 */
#include "service/protocol/user_data.h"

namespace ServerShared {

std::vector<Text> UserParty::CharacterIDs() const {
    return {MainCharacterID, SubCharacter1ID, SubCharacter2ID};
}

}  // namespace ServerShared
