// The concrete scenario commands: text and characters, backgrounds, sprites and video; music, ambience, voices,
// effects and waits; the declared flow and marker commands that the factory never builds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/async/routine.h"
#include "platform/render/color.h"
#include "story/presentation/page.h"
#include "story/presentation/tween_player.h"
#include "story/scenario/command_base.h"

namespace story {

class CharacterInfo;
class ScenarioPageData;

// One piece of text in a page, with its optional voice and the page control that follows it. It
// joins its page through `InitFromPageData`, or through `InitOnCreateEntity` when it replaces an
// earlier command, and both need it to be owned by a shared pointer.
class CommandText : public CommandBase {
public:
    CommandText(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);

    bool IsPageEnd() const { return _isPageEnd; }
    bool IsNextBr() const { return _isNextBr; }
    PageControllerTypes PageCtrlType() const { return _pageCtrlType; }
    const AssetFile& VoiceFile() const { return _voiceFile; }
    // Null until the command has joined a page.
    ScenarioPageData* PageData() const { return _pageData; }
    int IndexPageData() const { return _indexPageData; }

    // Appends the command to the page's texts and passes on the row's window type; calling it
    // twice would add the text twice.
    void InitFromPageData(ScenarioPageData& page) override;
    /// Takes the import-time command's place in its page's texts.
    void InitOnCreateEntity(const CommandText& original);
    void DoCommand(AdvEngine& engine) override;
    // True as long as the page is still busy with its text.
    bool Wait(AdvEngine& engine) override;
    bool IsTypePage() const override { return true; }
    // Depends on the row's page control, so a page can hold several texts of which the last one
    // closes it.
    bool IsTypePageEnd() const override { return _isPageEnd; }

private:
    // Follows from `_pageCtrlType` in the constructor, as does `_isNextBr`; the three must agree.
    bool _isPageEnd = false;
    bool _isNextBr = false;
    PageControllerTypes _pageCtrlType = PageControllerTypes::InputBrPage;
    // Empty when the row names no voice or was parsed for an editor check.
    AssetFile _voiceFile;
    // Not owned. The page in turn is given a shared pointer to this command, so owning it here as
    // well would form a cycle.
    ScenarioPageData* _pageData = nullptr;
    // The slot in the page's texts; meaningful only while `_pageData` is set.
    int _indexPageData = 0;
};

// Shows, changes or hides a character and makes it the page's speaker. The same row may also carry
// the words spoken, which become a separate text command.
class CommandCharacter : public CommandBase {
public:
    CommandCharacter(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);

    /// False when the character information could not be made: the factory then keeps no such command.
    bool IsValid() const { return _characterInfo != nullptr; }
    const std::shared_ptr<CharacterInfo>& GetCharacterInfo() const { return _characterInfo; }
    // Names "Text" when the row also has a text or page control, and nothing otherwise; the next
    // command plays no part.
    std::vector<std::string> GetExtraCommandIdArray(const CommandBase* next) const override;
    void DoCommand(AdvEngine& engine) override;

private:
    // Both helpers use the character information unchecked, so they are for valid commands only.
    bool ShouldDraw(AdvEngine& engine) const;
    bool IsNewSpeaker(AdvEngine& engine) const;

    // Null when the row's character could not be made.
    std::shared_ptr<CharacterInfo> _characterInfo;
    // May be empty, and is then handed to the character group as it is.
    std::string _layerName;
    float _fadeTime = 0.2f;
};

// Fades out one character, a whole character layer or all characters, depending on what the name
// matches.
class CommandCharacterOff : public CommandBase {
public:
    CommandCharacterOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    // An object name or, failing that, a layer name; empty stands for all.
    std::string _name;
    float _time = 0.2f;
};

// Draws a background under the shared background name and ends event mode, which lets characters
// be drawn again.
class CommandBg : public CommandBase {
public:
    CommandBg(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    // False after an unknown texture label. The run uses the graphic without a test, so check this
    // first.
    bool IsValid() const { return _graphic != nullptr; }
    void DoCommand(AdvEngine& engine) override;

private:
    // Points into the texture setting and is not owned.
    const GraphicInfoList* _graphic = nullptr;
    // Empty selects the default background layer at run time.
    std::string _layerName;
    float _fadeTime = 0.2f;
};

// Fades out all background layers; it has no label and so can't fail to resolve.
class CommandBgOff : public CommandBase {
public:
    CommandBgOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    float _fadeTime = 0.2f;
};

/// Declared but not run: its run throws.
class CommandBgEvent : public CommandBase {
public:
    CommandBgEvent(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    bool IsValid() const { return _graphic != nullptr; }
    void DoCommand(AdvEngine& engine) override;

private:
    std::string _label;
    const GraphicInfoList* _graphic = nullptr;
    float _fadeTime = 0.2f;
};

/// Declared but not run: its run throws.
class CommandBgEventOff : public CommandBase {
public:
    CommandBgEventOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    float _fadeTime = 0.2f;
};

// Draws a named sprite on a layer. The name identifies the object on stage and need not be its
// texture label, so different textures can be shown under one name.
class CommandSprite : public CommandBase {
public:
    CommandSprite(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    // As with a background, this must be true before the command is run.
    bool IsValid() const { return _graphic != nullptr; }
    void DoCommand(AdvEngine& engine) override;

private:
    const GraphicInfoList* _graphic = nullptr;
    // Holds the default sprite layer's name when the row gives none, so it is empty only if there
    // is no such layer.
    std::string _layerName;
    // The key for finding the object again; it also serves as the texture label when the row names
    // no texture.
    std::string _spriteName;
    float _fadeTime = 0.2f;
};

/// Declared but not run: its run throws.
class CommandSpriteOff : public CommandBase {
public:
    CommandSpriteOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    // Empty when the row names no sprite; parsed and kept, though the run throws.
    std::string _name;
    float _fadeTime = 0.2f;
};

/// Declared but not run: its run throws.
class CommandParticle : public CommandBase {
public:
    CommandParticle(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    // False when the particle setting doesn't know the label.
    bool IsValid() const { return _graphic != nullptr; }
    void DoCommand(AdvEngine& engine) override;

private:
    std::string _label;
    std::string _layerName;
    // Shared, unlike the plain pointers of the texture commands.
    std::shared_ptr<GraphicInfo> _graphic;
};

/// Declared but not run: its run throws.
class CommandParticleOff : public CommandBase {
public:
    CommandParticleOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    std::string _name;
};

// Plays a video on a named camera and holds the scenario until it has ended. The calls go in
// order: construct, `RegisterFile`, `DoCommand`, then `Wait` until it returns false. That last
// call matters, because it gives the camera back its clear settings.
class CommandVideo : public CommandBase {
public:
    CommandVideo(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    /// Registers the video file; needs the command to be owned already.
    void RegisterFile(SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;
    // Has side effects: it passes on cancel input, completes the video and changes the camera, so
    // it must not be called as a mere query.
    bool Wait(AdvEngine& engine) override;

private:
    yk::GameObject* FindCamera(AdvEngine& engine) const;

    // True before the first run too; `DoCommand` clears it to start the waiting.
    bool _isEndPlay = true;
    // True only from the call that sees the video end to the one that restores the camera.
    bool _savedCamera = false;
    // A `render::ClearMode` kept as a number and cast back when it is restored.
    int _savedClearMode = 0;
    glm::vec4 _savedClearColor{0};
    // Empty until `RegisterFile` has run.
    AssetFile _file;
    std::string _label;
    bool _loop = false;
    bool _cancel = true;
    std::string _cameraName;
};

// Starts background music, with its volume combined from the row, the sound sheet and, at playing
// time, the group.
class CommandBgm : public CommandBase {
public:
    CommandBgm(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    // False when the label is no music entry in the sound setting; the file is then empty.
    bool IsValid() const { return _valid; }
    void DoCommand(AdvEngine& engine) override;

private:
    AssetFile _file;
    // The row's volume times the sheet's, if that is positive. The group volume is not included.
    float _volume = 1;
    float _fadeInTime = 0;
    float _fadeOutTime = 0.2f;
    bool _valid = true;
};

// Fades out the music; it does nothing without a sound manager.
class CommandStopBgm : public CommandBase {
public:
    CommandStopBgm(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    float _fadeTime = 0.2f;
};

// Starts an ambience sound much like music, but in its own group and looping only on request.
class CommandAmbience : public CommandBase {
public:
    CommandAmbience(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    bool IsValid() const { return _valid; }
    void DoCommand(AdvEngine& engine) override;

private:
    AssetFile _file;
    // Already includes the sheet's volume, as for music.
    float _volume = 1;
    bool _isLoop = false;
    float _fadeInTime = 0;
    float _fadeOutTime = 0.2f;
    bool _valid = true;
};

// Fades out the ambience and leaves the music alone.
class CommandStopAmbience : public CommandBase {
public:
    CommandStopAmbience(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    float _fadeTime = 0.2f;
};

// Plays a sound effect under its label, unless skipping is set to drop effects.
class CommandSe : public CommandBase {
public:
    CommandSe(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    bool IsValid() const { return _valid; }
    void DoCommand(AdvEngine& engine) override;

private:
    // Also the name by which the effect can be stopped.
    std::string _label;
    AssetFile _file;
    float _volume = 1;
    bool _isLoop = false;
    bool _valid = true;
};

// Stops one effect by its label, or all of them when the row gives none.
class CommandStopSe : public CommandBase {
public:
    CommandStopSe(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    std::string _label;
    float _fadeTime = 0.2f;
};

// Plays a voice for a given character apart from any text. It has no `IsValid`: with no voice file
// the run simply does nothing.
class CommandVoice : public CommandBase {
public:
    CommandVoice(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    // Taken from the row, so it can differ from the page's speaker.
    std::string _characterLabel;
    AssetFile _voiceFile;
    float _volume = 1;
    bool _isLoop = false;
};

// Fades out voices without choosing a character.
class CommandStopVoice : public CommandBase {
public:
    CommandStopVoice(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    float _fadeTime = 0.2f;
};

// Stops whole sound groups at once, by default music and ambience.
class CommandStopSound : public CommandBase {
public:
    CommandStopSound(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    // The single entry "All" stops everything; other lists are passed on by name.
    std::vector<std::string> _groups;
    float _fadeTime = 0.15f;
};

// Sets the volume of sound groups. The music, ambience and effect commands read that volume when
// they start a sound.
class CommandChangeSoundVolume : public CommandBase {
public:
    CommandChangeSoundVolume(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    std::vector<std::string> _groups;
    float _volume = 0;
};

// Holds the scenario for the row's time, shortened by the skip speed if the page is skipping when
// the command starts. A skip that begins later does not change the end time.
class CommandWait : public CommandBase {
public:
    CommandWait(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;
    bool Wait(AdvEngine& engine) override;

private:
    float _time = 0;
    // A moment on the runtime's clock, not a length; set by each `DoCommand`. At the initial 0 a
    // `Wait` without a run would normally end at once.
    double _waitEndTime = 0;
};

/// Fades of a camera to and from a colour through its "ColorFade" effect.
class CommandFadeBase : public CommandEffectBase {
public:
    CommandFadeBase(std::shared_ptr<StringGridRow> row, bool inverse)
        : CommandEffectBase(std::move(row)), _inverse(inverse) {}
    void OnParse(SettingDataManager& dataManager) override;

protected:
    void OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) override;

private:
    float _time = 0.2f;
    // The only thing that tells a fade in (true) from a fade out (false).
    bool _inverse;
    render::Color _color = render::Color::White();
};

// Differs from the fade out by its direction flag alone.
class CommandFadeIn : public CommandFadeBase {
public:
    // The setting data is accepted but unused, so the constructor has the same parameters as the
    // other commands.
    CommandFadeIn(std::shared_ptr<StringGridRow> row, SettingDataManager&) : CommandFadeBase(std::move(row), true) {}
};

class CommandFadeOut : public CommandFadeBase {
public:
    CommandFadeOut(std::shared_ptr<StringGridRow> row, SettingDataManager&) : CommandFadeBase(std::move(row), false) {}
};

/// An image effect of a camera turned on (strength up to 1) or off (down to 0, then removed).
class CommandImageEffectBase : public CommandEffectBase {
public:
    CommandImageEffectBase(std::shared_ptr<StringGridRow> row, bool inverse)
        : CommandEffectBase(std::move(row)), _inverse(inverse) {}
    void OnParse(SettingDataManager& dataManager) override;

protected:
    void OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) override;

private:
    void Complete(yk::Ref<yk::Component> effect, ScenarioThread* thread);

    std::string _animationName;
    float _time = 0;
    std::string _imageEffectType;
    // True for the command that turns the effect off.
    bool _inverse;
    // Not owned, and null after construction.
    SettingDataManager* _dataManager = nullptr;
};

class CommandImageEffect : public CommandImageEffectBase {
public:
    CommandImageEffect(std::shared_ptr<StringGridRow> row, SettingDataManager&)
        : CommandImageEffectBase(std::move(row), false) {}
};

class CommandImageEffectOff : public CommandImageEffectBase {
public:
    CommandImageEffectOff(std::shared_ptr<StringGridRow> row, SettingDataManager&)
        : CommandImageEffectBase(std::move(row), true) {}
};

/// A tween of the target by the tween row's type and argument text.
class CommandTween : public CommandEffectBase {
public:
    CommandTween(std::shared_ptr<StringGridRow> row, SettingDataManager&) : CommandEffectBase(std::move(row)) {}
    ~CommandTween() override;
    void OnParse(SettingDataManager& dataManager) override;
    // The command keeps ownership, so the pointer is good only as long as the command and its
    // data. It is null until the data has been made.
    const TweenData* GetTweenData() const { return _tweenData.get(); }

protected:
    // A hook for derived tweens to supply their own data. It can't be called usefully from a
    // constructor, where the call would not reach the derived version.
    virtual void InitTweenData();
    void OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) override;
    std::unique_ptr<TweenData> _tweenData;
};

// A tween that differs only in how its data is made; it takes over the constructor and the start
// of the effect from `CommandTween`.
class CommandShake : public CommandTween {
public:
    using CommandTween::CommandTween;

protected:
    void InitTweenData() override;
};

/// A character's emotion graphic on a sprite layer; declared, never made by the factory.
class CommandEmotion : public CommandBase {
public:
    CommandEmotion(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    // May be null; the run tests it and then does nothing.
    std::shared_ptr<CharacterInfo> _characterInfo;
    std::string _layerName;
    float _fadeTime = 0;
};

// Removes one emotion by name, or every object of the sprite group when the name is empty, with no
// fade.
class CommandEmotionOff : public CommandBase {
public:
    CommandEmotionOff(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    void DoCommand(AdvEngine& engine) override;

private:
    std::string _name;
};

// A declaration is enough here, even for a parameter by value; the full type is needed only where
// the routine is defined or called.
struct GraphicOperationArg;

/// Plays the slash animation object of the Object sheet on a layer and takes it away when it has played. The game's
/// own effect command; the factory never makes it.
class CommandSlash : public CommandBase {
public:
    // Serves both as the key in the object setting and as the name of the drawn object, by which
    // the routine finds it again.
    static constexpr std::string_view SlashLabel = "eff_AdvSlash01";

    CommandSlash(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    /// Starts the slash and returns at once: the page does not wait for it.
    void DoCommand(AdvEngine& engine) override;

private:
    // Static, so the routine works from its arguments and not from the command's fields.
    static yk::Routine CoSlash(yk::Ref<AdvEngine> engine, std::string layerName, GraphicOperationArg arg);

    std::shared_ptr<GraphicInfo> _graphic;
    // Empty means the sprite group's default layer, looked up at run time.
    std::string _layerName;
};

/// The flow and marker commands: declared so that the page and label builders can test for them, never made by
/// the factory, and not run.
class CommandFlowBase : public CommandBase {
public:
    using CommandBase::CommandBase;
    void DoCommand(AdvEngine& engine) override;
};

// Opens a conditional part. Its constructor checks the condition for errors, but the command keeps
// neither the expression nor a result.
class CommandIf : public CommandFlowBase {
public:
    CommandIf(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager);
    bool IsIfCommand() const override { return true; }
};
class CommandEndIf : public CommandFlowBase {
public:
    using CommandFlowBase::CommandFlowBase;
    // `CommandIf` gives the same answer, so this test alone does not tell the start of a condition
    // from its end.
    bool IsIfCommand() const override { return true; }
};
// Like the markers after it, this adds no data or behaviour: its type is all it contributes. The
// inherited constructors keep the access they have in the base, although the using line stands in
// the private part.
class CommandJump : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandJumpRandom : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandJumpRandomEnd : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandJumpSubroutine : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandJumpSubroutineRandom : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandSelectionEnd : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandSelectionClickEnd : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandEndPage : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandPageControler : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};
class CommandEndScenario : public CommandFlowBase {
    using CommandFlowBase::CommandFlowBase;
};

// Marks a named place in the scenario, with an optional kind and title. Unlike the other flow
// commands it is built from the row alone, without the setting data.
class CommandScenarioLabel : public CommandFlowBase {
public:
    enum class ScenarioLabelTypes { None = 0, SavePoint = 1 };
    explicit CommandScenarioLabel(std::shared_ptr<StringGridRow> row);

    const std::string& ScenarioLabel() const { return _scenarioLabel; }
    ScenarioLabelTypes Type() const { return _type; }
    const std::string& Title() const { return _title; }

private:
    // Parsed from the `Command` cell, the one cell that makes the row a label.
    std::string _scenarioLabel;
    ScenarioLabelTypes _type = ScenarioLabelTypes::None;
    // Empty when the row gives no title.
    std::string _title;
};

// Lets a cell's text be read as a label type. A new enumerator needs an entry here too, or its
// name in a cell would have no value to map to.
template <>
struct EnumTable<CommandScenarioLabel::ScenarioLabelTypes> {
    static constexpr std::pair<std::string_view, CommandScenarioLabel::ScenarioLabelTypes> entries[] = {
        {"None", CommandScenarioLabel::ScenarioLabelTypes::None},
        {"SavePoint", CommandScenarioLabel::ScenarioLabelTypes::SavePoint},
    };
};

}  // namespace story
