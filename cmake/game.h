// Precompiled, after common.h, for the shell, the game above it, the programs, the tools and the tests: the
// headers that most of their files include.
#pragma once

#include "engine/player/player.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_physics.h"
#include "framework/popups/popup_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/os/clock.h"
#include "platform/ui/scroll_rect.h"
#include "service/userdata/progress_entities.h"
#include "service/userdata/resolver.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "story/presentation/lib/enum_text.h"
