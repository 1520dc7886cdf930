// Replies from the game service: any body must decode into each reply type or raise a decoding error, and nothing
// else may happen to the process.
#include <cstddef>
#include <cstdint>
#include <span>

#include "service/protocol/legacy.h"
#include "service/protocol/outputs.h"
#include "service/protocol/user_data.h"
#include "service/rpc/rpc_body.h"
#include "wire/decode_error.h"

namespace {

template <class T>
void TryDecode(std::span<const std::uint8_t> body) {
    try {
        (void)service::DecodeReply<T>(body);
    } catch (const wire::DecodeError&) {
    }
}

template <class... T>
void TryEach(std::span<const std::uint8_t> body) {
    (TryDecode<T>(body), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ServerShared;
    using namespace ServerShared::Outputs;
    const std::span<const std::uint8_t> body(data, size);
    TryEach<service::NoReply, service::Binary, PlayerData, AddEventPointOutput, BuyEquipmentOutput, BuyGoldOutput,
            BuyItemOutput, CreateUserOutput, GetEventPointOutput, GetLoginBonusDataOutput, GetLoginBonusOutput,
            GetMailsOutput, GetMissionCountsOutput, GetUserDataFromUserIdAndAccountConnectionDataOutput, GetUserOutput,
            OpenTreasureOutput, ReceiveUserMailItemsOutput, RecoveryStaminaOutput, UpdatePlatformConnectionDataOutput,
            UpdateTwitterDataOutput, Legacy::GetUserDataResult, Legacy::OpenTreasureResult>(body);
    return 0;
}
