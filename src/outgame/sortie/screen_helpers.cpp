/*
 * Helps the sortie screens choose the scene after a battle, open and close windows, block input
 * behind the loading panel, and turn control events into streams. InputBlock raises the panel when
 * built and lowers it once, on Release or destruction. The click and toggle streams share
 * EventStream, which attaches a listener on subscription and removes it on unsubscription.
 */
#include "outgame/sortie/screen_helpers.h"

#include "platform/assets/content.h"
#include "platform/render/content_assets.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"

namespace sortie {

bool IsEventStage(std::uint32_t stageID) {
    // Membership of the event table decides; without a manager or database the answer is false, so
    // LeaveBattle takes the ordinary way.
    const auto* manager = GameManager::Instance();
    const auto db = manager ? manager->DB() : nullptr;
    return db && db->ValentineStageTable().TryFindByID(stageID);
}

void LeaveBattle(std::uint32_t stageID, bool toStageSelect) {
    auto& scenes = AppSceneManager::Instance();
    if (IsEventStage(stageID))
        scenes.Transition(Constants::SceneArgs::ToValentine{}, false);
    else if (toStageSelect)
        scenes.Transition(Constants::SceneArgs::ToStageSelect{}, false);
    else
        scenes.Transition(Constants::SceneArgs::ToSortie{}, false);
}

Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

void OpenWindow(OrvLib::UI::Window& window, bool isGlobal) {
    PopupManager::Open(&window, isGlobal, true).Subscribe();
}

void CloseWindow(OrvLib::UI::Window& window, bool deleteOnClose) {
    // Passing false leaves DeleteOnClose as the window has it.
    if (deleteOnClose) window.DeleteOnClose = true;
    window.Close(true).Subscribe();
}

InputBlock::InputBlock() {
    if (auto* manager = GameManager::Instance()) {
        manager->EnableLoadingPanel();
        _held = true;
    }
}

InputBlock::~InputBlock() {
    Release();
}

void InputBlock::Release() {
    if (!_held) return;
    // Cleared first, so the destructor after an early Release does not lower the panel a second
    // time.
    _held = false;
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

namespace {

// The calls of one event of a control that `pass` lets through, as a stream that leaves the event when unsubscribed.
template <class T, class... A, class Pass>
yk::Observable<yk::Unit> EventStream(yk::Ref<T> control, yk::Event<A...> T::* event, Pass pass) {
    return yk::Observable<yk::Unit>([control, event, pass](yk::Observer<yk::Unit> observer) {
        // A control that is already gone yields a stream that stays silent.
        if (!control) return yk::Subscription();
        const int id = (control.Get()->*event).AddListener([observer, pass](A... args) {
            if (pass(args...)) observer.OnNext({});
        });
        return yk::Subscription([control, event, id] {
            // The control may be destroyed before the subscriber lets go.
            if (control) (control.Get()->*event).RemoveListener(id);
        });
    });
}

}  // namespace

yk::Observable<yk::Unit> ClickStream(yk::Ref<yk::ui::Button> button) {
    return EventStream(std::move(button), &yk::ui::Button::onClick, [] { return true; });
}

yk::Observable<yk::Unit> TurnedOnStream(yk::Ref<yk::ui::Toggle> toggle) {
    return EventStream(std::move(toggle), &yk::ui::Toggle::onValueChanged, [](bool on) { return on; });
}

}  // namespace sortie
