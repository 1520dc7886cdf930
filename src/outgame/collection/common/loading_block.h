// The invisible full-screen block that a screen holds around a server call.
#pragma once

#include "shell/core/game_manager.h"

namespace collection {

/// Blocks input for as long as it lives, so that the block goes on every way out of a call: an answer, a failure,
/// or the window dying before the answer came.
class LoadingBlock {
public:
    LoadingBlock() {
        if (auto* manager = GameManager::Instance()) manager->EnableLoadingPanel();
    }
    ~LoadingBlock() {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
    }
    LoadingBlock(const LoadingBlock&) = delete;
    LoadingBlock& operator=(const LoadingBlock&) = delete;
};

}  // namespace collection
