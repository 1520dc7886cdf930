/*
 * Runs the scenario commands that fade the camera, switch image effects on and off, and play
 * tweens or shakes. Each command reads its sheet cells in OnParse and does its work in
 * OnStartEffect, which puts a timer, animation player or tween player on the target or its camera
 * object and returns at once. The work then goes on in callbacks, which report through OnComplete
 * so that a waiting scenario thread can go on. Paths that cannot start their work complete the
 * command straight away, since the thread could otherwise wait for good. For the camera effects,
 * _inverse selects the direction that takes an effect away.
 */
#include "framework/motion/animation_player.h"
#include "platform/animation/animator.h"
#include "platform/objects/runtime.h"
#include "platform/stage/camera.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/image_effects.h"
#include "story/presentation/lib/timer.h"
#include "story/presentation/page.h"
#include "story/presentation/tween_player.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"
#include "story/scenario/scenario_player.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

namespace {

// The leading space matters, because CommandShake appends this text directly to the cell's own
// arguments: "time=1" becomes "time=1 x=30 y=30".
constexpr std::string_view DefaultShake = " x=30 y=30";

/// The object of the target's first camera, inactive ones included.
yk::GameObject* CameraObject(yk::GameObject& target) {
    auto* camera = target.GetComponentInChildren<yk::stage::Camera>(true);
    // Null when the target has no camera; both callers test for it before adding anything.
    return camera ? &camera->Owner() : nullptr;
}

/// A self-destroying timer on the object. The command and thread it reports to are held weakly: an effect
/// destroyed meanwhile (a fade in, an effect off, the engine's clear) is no longer written to.
Timer& AddTimer(yk::GameObject& object) {
    auto& timer = object.AddComponent<Timer>();
    timer.SetAutoDestroy(true);
    return timer;
}

}  // namespace

// Fades.

void CommandFadeBase::OnParse(SettingDataManager& /*dataManager*/) {
    _color = [this] {
        Color c = Color::White();
        if (!IsEmptyCell(ColumnNames::Arg1)) c = ParseCellOptional(ColumnNames::Arg1, Color::White());
        return render::Color{c.r, c.g, c.b, c.a};
    }();
    // An empty Arg2 falls back to the sprite camera, so a fade row may leave its target out.
    SetTargetName(ParseCellOptional<std::string>(ColumnNames::Arg2, ""));
    if (TargetName().empty()) SetTargetName("SpriteCamera");
    _time = ParseCellOptional(ColumnNames::Arg6, 0.2f);
    SetTarget(EffectTargetTypes::Camera);
    ParseWait(ColumnNames::WaitType);
}

void CommandFadeBase::OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) {
    yk::GameObject* cameraObject = CameraObject(target);
    if (!cameraObject) {
        LogError(ToErrorString(TargetName() + " is not found"));
        OnComplete(thread);
        return;
    }
    bool alreadyEnabled = false;
    auto* effect = dynamic_cast<ColorFade*>(
        ImageEffectUtility::TryGetComonentCreateIfMissing("ColorFade", alreadyEnabled, *cameraObject));
    if (!effect) {
        OnComplete(thread);
        return;
    }
    // Both ends are worked out before SetColor below, because an inverse fade starts from the
    // alpha of the colour still on the effect. With a colour of alpha 0.5, a new effect runs from
    // 0 to 0.5, and the inverse command later runs from 0.5 to 0. An effect that was already
    // enabled goes on from its present strength, which avoids a jump back to 0.
    const float start = _inverse ? effect->GetColor().a : (alreadyEnabled ? effect->Strength() : 0);
    const float end = _inverse ? 0 : _color.a;
    effect->SetEnabled(true);
    effect->SetColor(_color);
    effect->SetStrength(start);
    const yk::Ref<ColorFade> weakEffect(effect);
    // A shared pointer, so the command lives as long as the timer holds its callbacks, even if the
    // scenario has let go of it.
    const auto self = std::static_pointer_cast<CommandWaitBase>(shared_from_this());
    const yk::Ref<ScenarioThread> weakThread(thread);
    const bool inverse = _inverse;
    AddTimer(*cameraObject)
        .StartTimer(
            engine.Page().ToSkippedTime(_time),
            [weakEffect, start, end](Timer& timer) {
                if (auto* fade = weakEffect.Get()) fade->SetStrength(timer.GetCurve(start, end));
            },
            [weakEffect, self, weakThread, inverse](Timer&) {
                // Completion comes before the look at the effect, so the command also ends when
                // the effect has been destroyed meanwhile.
                self->OnComplete(weakThread.Get());
                // A fade that is not inverse leaves its effect on the camera at full strength; the
                // inverse command finds it there and removes it here.
                if (!inverse) return;
                if (auto* fade = weakEffect.Get()) {
                    fade->SetEnabled(false);
                    yk::Runtime::Current().Destroy(*fade);
                }
            });
}

// Image effects.

void CommandImageEffectBase::OnParse(SettingDataManager& dataManager) {
    CommandEffectBase::OnParse(dataManager);
    // Set after the base class has parsed, so the camera is the target whatever that parse chose.
    SetTarget(EffectTargetTypes::Camera);
    _imageEffectType = ParseCell<std::string>(ColumnNames::Arg2);
    _animationName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    _time = ParseCellOptional(ColumnNames::Arg6, 0.0f);
    // Kept as a plain pointer for the animation lookup in OnStartEffect, so the data manager must
    // outlive the start of the command.
    _dataManager = &dataManager;
}

void CommandImageEffectBase::OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) {
    yk::GameObject* cameraObject = CameraObject(target);
    bool alreadyEnabled = false;
    ImageEffectBase* effect = cameraObject ? ImageEffectUtility::TryGetComonentCreateIfMissing(
                                                 _imageEffectType, alreadyEnabled, *cameraObject)
                                           : nullptr;
    // Covers a target without a camera as well as an effect that could not be had. The empty
    // reference leaves Complete nothing to destroy.
    if (!effect) {
        Complete({}, thread);
        return;
    }
    if (!_inverse) effect->SetEnabled(true);
    const yk::Ref<yk::Component> weakEffect(effect);
    // One path alone reports completion. Without an animation it is the timer, or the direct call
    // below when the effect has no strength to run. With an animation the timer only moves the
    // strength, and the end of the clip completes the command, whichever of the two takes longer.
    if (auto* strength = dynamic_cast<IImageEffectStrength*>(effect)) {
        // Switching on runs from 0 to 1; the inverse runs from the present strength, say 0.6, down
        // to 0.
        const float start = _inverse ? strength->Strength() : 0;
        const float end = _inverse ? 0 : 1;
        strength->SetStrength(start);
        const auto self = std::static_pointer_cast<CommandImageEffectBase>(shared_from_this());
        const yk::Ref<ScenarioThread> weakThread(thread);
        const bool animated = !_animationName.empty();
        AddTimer(*cameraObject)
            .StartTimer(
                engine.Page().ToSkippedTime(_time),
                [weakEffect, start, end](Timer& timer) {
                    // A dynamic_cast of null gives null, so this one test also covers an effect
                    // destroyed while the timer runs.
                    if (auto* e = dynamic_cast<IImageEffectStrength*>(weakEffect.Get()))
                        e->SetStrength(timer.GetCurve(start, end));
                },
                [self, weakEffect, weakThread, animated](Timer&) {
                    if (!animated) self->Complete(weakEffect, weakThread.Get());
                });
    } else if (_animationName.empty()) {
        Complete(weakEffect, thread);
        return;
    }
    // Reached with no animation only when the timer above was started, and that timer will
    // complete the command.
    if (_animationName.empty()) return;
    const AnimationData* animation = _dataManager->GetAnimationSetting().Find(_animationName);
    // The timer may already be running here, but with an animation named it does not complete the
    // command, so this call is the only one to do so.
    if (!animation) {
        LogError(ToErrorString("Animation " + _animationName + " is not found"));
        Complete(weakEffect, thread);
        return;
    }
    // The clip plays as the one state of a controller of its own, at once. Its end completes the command, also
    // when the player goes first (the play then ends at its next check).
    using OrvLib::Modules::Animation::AnimationPlayer;
    auto& player = cameraObject->AddComponent<AnimationPlayer>();
    player.SetAnimatorController(yk::anim::AnimatorController::OneState(animation->SharedClip()));
    player.Play(animation->Clip().name, true)
        .Subscribe(nullptr, nullptr,
                   [self = std::static_pointer_cast<CommandImageEffectBase>(shared_from_this()), weakEffect,
                    weakThread = yk::Ref<ScenarioThread>(thread)] { self->Complete(weakEffect, weakThread.Get()); });
}

// Shared end of all paths. An inverse command destroys the effect before it reports, so what
// follows in the scenario no longer finds it on the camera.
void CommandImageEffectBase::Complete(yk::Ref<yk::Component> effect, ScenarioThread* thread) {
    if (_inverse) {
        if (auto* e = effect.Get()) yk::Runtime::Current().DestroyImmediate(*e);
    }
    OnComplete(thread);
}

// Tweens.

CommandTween::~CommandTween() = default;

void CommandTween::OnParse(SettingDataManager& /*dataManager*/) {
    ParseEffectTarget(ColumnNames::Arg1);
    // Arg6 gives the wait type only when the WaitType column is blank and Arg6 is not; with both
    // filled, WaitType wins.
    if (IsEmptyCell(ColumnNames::WaitType) && !IsEmptyCell(ColumnNames::Arg6))
        ParseWait(ColumnNames::Arg6);
    else
        ParseWait(ColumnNames::WaitType);
    // CommandShake overrides this step, so the checks below must work on _tweenData and not on the
    // cells.
    InitTweenData();
    // Must follow both the wait parsing, whose result it replaces, and InitTweenData, which
    // supplies the type.
    if (_tweenData->Type() == TweenTypes::Stop) SetWaitType(CommandWaitTypes::Add);
    if (!_tweenData->ErrorMsg().empty()) LogError(ToErrorString(_tweenData->ErrorMsg()));
}

void CommandTween::InitTweenData() {
    _tweenData = std::make_unique<TweenData>(
        ParseCell<std::string>(ColumnNames::Arg2), ParseCellOptional<std::string>(ColumnNames::Arg3, ""),
        ParseCellOptional<std::string>(ColumnNames::Arg4, ""), ParseCellOptional<std::string>(ColumnNames::Arg5, ""));
}

// The tween type is fixed, so Arg2 is not read here. An empty Arg3 takes the default as a whole,
// which already holds "x=", so nothing is appended a second time. An argument with only one axis,
// such as "x=10", is left as it is.
void CommandShake::InitTweenData() {
    std::string arg = ParseCellOptional<std::string>(ColumnNames::Arg3, std::string(DefaultShake));
    // A plain substring test, as sheets have always been read: "delay=" counts as "y=".
    if (arg.find("x=") == std::string::npos && arg.find("y=") == std::string::npos) arg += DefaultShake;
    _tweenData =
        std::make_unique<TweenData>("ShakePosition", arg, ParseCellOptional<std::string>(ColumnNames::Arg4, ""),
                                    ParseCellOptional<std::string>(ColumnNames::Arg5, ""));
}

void CommandTween::OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) {
    // OnParse has logged this error once already; it is logged again when the command runs, and
    // the command completes without a player.
    if (!_tweenData->ErrorMsg().empty()) {
        LogError(ToErrorString(_tweenData->ErrorMsg()));
        OnComplete(thread);
        return;
    }
    // A message window counts as 2D in every case, a default target only if it carries a
    // GraphicObject.
    const bool under2D = Target() == EffectTargetTypes::MessageWindow ||
                         (Target() == EffectTargetTypes::Default && target.GetComponent<GraphicObject>() != nullptr);
    // Zero stands for no skipping; the configured speed is passed only if the page is skipping at
    // this moment, and is fixed for this tween.
    const float skipSpeed = engine.Page().CheckSkip() ? engine.Config().SkipSpped() : 0;
    // The player gets a copy, so the parsed data stays as it was should the command run again.
    auto data = std::make_shared<TweenData>(*_tweenData);
    const auto self = std::static_pointer_cast<CommandWaitBase>(shared_from_this());
    const yk::Ref<ScenarioThread> weakThread(thread);
    auto& player = target.AddComponent<TweenPlayer>();
    player.Init(std::move(data), under2D, engine.GraphicManager().PixelsToUnits(), skipSpeed,
                [self, weakThread](TweenPlayer&) { self->OnComplete(weakThread.Get()); });
    player.Play();
}

}  // namespace story
