/*
 * Turns scenario rows into commands and carries them out against the engine. A constructor parses
 * the row's cells, resolves labels through the setting data and registers the files to load, and
 * it logs a label it can't find instead of failing. Later `DoCommand` passes the parsed values to
 * the page, the graphic groups or the sound manager, and `Wait`, where a command has one, returns
 * true as long as the scenario must hold. Several runs use the resolved graphic or character
 * without a test, so a command with an `IsValid` has to pass it before it is run.
 */
#include "story/scenario/commands.h"
#include "story/scenario/scenario_player.h"
#include "story/scenario/setting_data_manager.h"

#include "framework/sound/novel_sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/objects/runtime.h"
#include "platform/stage/camera.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/lib/path_utility.h"
#include "story/presentation/ui_manager.h"
#include "story/presentation/video_manager.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/external_resources_file.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

namespace {

using SoundFile = std::shared_ptr<OrvLib::Modules::ISoundAssetFile>;

// Keeps the conversion from a loaded asset to a playable sound in one place for the play commands
// below.
SoundFile AsSound(const AssetFile& file) {
    return ToSoundFile(file);
}

// Only logs, with the row's own error context; the caller goes on constructing. The label and the
// text are joined directly, so the text must begin with its own space.
void NotInSetting(const CommandBase& command, std::string_view label, std::string_view what) {
    LogError(command.ToErrorString(std::string(label) + std::string(what)));
}

/// Moves the object by the command and hands it the command for its own arguments.
void Place(GraphicObject* object, const CommandBase& command) {
    // A null object is accepted, so callers can hand over the result of a lookup by name without
    // testing it first.
    if (!object) return;
    object->SetCommandPostion(command);
    if (auto* target = object->TargetObject()) target->SetCommandArg(command);
}

// Both conditions are needed: the page is skipping now and the configuration says that skipping
// drops these sounds. Music and ambience do not ask this and start even during a skip.
bool SkipsVoiceAndSe(AdvEngine& engine) {
    return engine.Page().CheckSkip() && engine.Config().SkipVoiceAndSe();
}

}  // namespace

// Text.

CommandText::CommandText(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    const std::string voice = ParseCellOptional<std::string>(ColumnNames::Voice, "");
    // An empty cell counts as `InputBrPage`. The two flags below are worked out from this value
    // once and are not set anywhere else.
    _pageCtrlType = ParseCellOptional(ColumnNames::PageCtrl, PageControllerTypes::InputBrPage);
    _isNextBr = PageController::IsBrType(_pageCtrlType);
    _isPageEnd = PageController::IsPageEndType(_pageCtrlType);
    // In an editor check the text is parsed just to report its errors. The early return leaves the
    // voice file empty, so nothing is registered for loading.
    if (IsEditorErrorCheck) {
        TextData check(ToUtf16(ParseCellLocalizedText()));
        if (!check.ErrorMessage().empty()) LogError(ToErrorString(check.ErrorMessage()));
        return;
    }
    if (!voice.empty()) {
        // The voice setting made from this row travels with the file as its setting data.
        _voiceFile = AddLoadFile(dataManager.BootSettingData().GetLocalizeVoiceFilePath(voice), AssetFileTypes::Sound,
                                 std::make_shared<VoiceSetting>(RowData()));
    }
}

void CommandText::InitFromPageData(ScenarioPageData& page) {
    _pageData = &page;
    // The size is read before the text is added, so it is the position this text is about to take:
    // with two texts already in the page the index is 2.
    _indexPageData = static_cast<int>(page.TextDataList().size());
    // `shared_from_this` needs a command that is already owned by a shared pointer, which is why
    // this work can't be done in the constructor.
    page.AddTextData(std::static_pointer_cast<CommandText>(shared_from_this()));
    page.InitMessageWindowName(*this, ParseCellOptional<std::string>(ColumnNames::WindowType, ""));
}

void CommandText::InitOnCreateEntity(const CommandText& original) {
    // The page and index come from the command being replaced, so the new one lands in the same
    // slot. If the original never joined a page, the pointer is null and no page is changed.
    _pageData = original._pageData;
    _indexPageData = original._indexPageData;
    if (_pageData)
        _pageData->ChangeTextDataOnCreateEntity(_indexPageData,
                                                std::static_pointer_cast<CommandText>(shared_from_this()));
}

void CommandText::DoCommand(AdvEngine& engine) {
    // A row without `Arg1` has no speaker, so the previous one is cleared. This must come before
    // the voice is played, because the voice is filed under the page's current character label. On
    // a row with `Arg1` the speaker already set stays.
    if (IsEmptyCell(ColumnNames::Arg1)) engine.Page().SetCharacterInfo(nullptr);
    if (_voiceFile && !SkipsVoiceAndSe(engine)) {
        if (auto* sound = engine.SoundManager()) sound->PlayVoice(engine.Page().CharacterLabel(), AsSound(_voiceFile));
    }
    // Outside the voice conditions on purpose of order: the text reaches the page even when the
    // voice is skipped, absent or has no sound manager to play it.
    engine.Page().UpdatePageTextData(std::static_pointer_cast<CommandText>(shared_from_this()));
}

bool CommandText::Wait(AdvEngine& engine) {
    // The command keeps no waiting state of its own; the page decides when its text is done.
    return engine.Page().IsWaitTextCommand();
}

// Characters.

CommandCharacter::CommandCharacter(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    // Creation can yield null. `IsValid` reports that, and the run and its helpers use the
    // information without testing it again.
    _characterInfo = CharacterInfo::Create(*this, dataManager);
    if (_characterInfo) AddLoadGraphic(_characterInfo->Graphic());
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    // Just a named layer is checked, and it must be a character layer. A wrong name is logged, but
    // the command and the name are kept.
    if (!_layerName.empty() && !dataManager.GetLayerSetting().Contains(_layerName, LayerTypes::Character))
        NotInSetting(*this, _layerName, " is not contained in layer setting");
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

std::vector<std::string> CommandCharacter::GetExtraCommandIdArray(const CommandBase* /*next*/) const {
    // One row can both bring on a character and speak. With `Arg1` and `Text` filled and no
    // `Command`, the parser names the row "Character", and this adds "Text" so that its words
    // aren't lost.
    if (!IsEmptyCell(ColumnNames::Text) || !IsEmptyCell(ColumnNames::PageCtrl)) return {"Text"};
    return {};
}

// Decides whether the picture has to be drawn again. A given pattern always asks for a draw;
// without one, a character already on the layer is left as it is, so a plain line of speech does
// not restart its picture.
bool CommandCharacter::ShouldDraw(AdvEngine& engine) const {
    const GraphicInfoList* graphic = _characterInfo->Graphic();
    // The tests run from the list to its main graphic, since each one relies on the one before.
    // `DoCommand` depends on them when it uses the main graphic unchecked. Event mode blocks
    // character drawing altogether.
    if (!graphic || graphic->InfoList().empty() || !graphic->Main() || engine.GraphicManager().IsEventMode())
        return false;
    if (!_characterInfo->Pattern().empty()) return true;
    return !engine.GraphicManager().CharacterManager()->IsContians(_layerName, _characterInfo->Label());
}

bool CommandCharacter::IsNewSpeaker(AdvEngine& engine) const {
    const Page& page = engine.Page();
    // The shown name is compared as well as the label, so the same character speaking under
    // another name still updates the page. A given pattern counts as new even when both are equal.
    return _characterInfo->Label() != page.CharacterLabel() || _characterInfo->LocalizeNameText() != page.NameText() ||
           !_characterInfo->Pattern().empty();
}

// Takes one of three paths: hide the character, draw it, or merely change the speaker. The page's
// speaker is set here, ahead of a text command made from the same row, which reads it for its
// voice.
void CommandCharacter::DoCommand(AdvEngine& engine) {
    GraphicGroup& characters = *engine.GraphicManager().CharacterManager();
    const std::string& label = _characterInfo->Label();
    if (_characterInfo->IsHide()) {
        // The fade-out time is adjusted for skipping first, whereas the draw below passes the
        // row's time on unchanged in its argument.
        characters.FadeOut(label, engine.Page().ToSkippedTime(_fadeTime));
        // A hidden character can still be the speaker of the line.
        if (IsNewSpeaker(engine)) engine.Page().SetCharacterInfo(_characterInfo);
    } else if (ShouldDraw(engine)) {
        characters.DrawCharacter(_layerName, label,
                                 GraphicOperationArg(this, _characterInfo->Graphic()->Main(), _fadeTime));
        engine.Page().SetCharacterInfo(_characterInfo);
    } else if (IsNewSpeaker(engine)) {
        engine.Page().SetCharacterInfo(_characterInfo);
    }
    // Runs after every path, so a row can move a character that is already on screen without
    // redrawing it. After a hide, or when nothing was drawn, the lookup may find no object, which
    // `Place` tolerates.
    Place(characters.FindObject(label), *this);
}

CommandCharacterOff::CommandCharacterOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)) {
    _name = ParseCellOptional<std::string>(ColumnNames::Arg1, "");
    _time = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

void CommandCharacterOff::DoCommand(AdvEngine& engine) {
    GraphicGroup& characters = *engine.GraphicManager().CharacterManager();
    const float time = engine.Page().ToSkippedTime(_time);
    // An empty name clears all characters. Otherwise the name is tried as an object first and as a
    // layer second, so a character wins over a layer of the same name. A name that matches neither
    // does nothing and logs nothing.
    if (_name.empty()) {
        characters.FadeOutAll(time);
    } else if (GraphicLayer* layer = characters.FindLayerFromObjectName(_name)) {
        layer->FadeOut(_name, time);
    } else if (GraphicLayer* named = characters.FindLayer(_name)) {
        named->FadeOutAll(time);
    }
}

// Backgrounds.

namespace {

// Resolves a texture label for the background and sprite commands. An unknown label is logged and
// gives null, which those commands report through `IsValid`. The result is a plain pointer that
// the commands never free, so the graphic list has to outlive them.
const GraphicInfoList* TextureGraphic(const CommandBase& command, const std::string& label,
                                      SettingDataManager& dataManager) {
    if (!dataManager.GetTextureSetting().ContainsLabel(label)) {
        NotInSetting(command, label, " is not contained in file setting");
        return nullptr;
    }
    return dataManager.GetTextureSetting().LabelToGraphic(label);
}

}  // namespace

CommandBg::CommandBg(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _graphic = TextureGraphic(*this, ParseCell<std::string>(ColumnNames::Arg1), dataManager);
    AddLoadGraphic(_graphic);
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    // An empty name is not an error here: it selects the default layer when the command runs.
    if (!_layerName.empty() && !dataManager.GetLayerSetting().Contains(_layerName, LayerTypes::Bg))
        NotInSetting(*this, _layerName, " is not contained in layer setting");
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

void CommandBg::DoCommand(AdvEngine& engine) {
    GraphicManager& graphics = engine.GraphicManager();
    // Event mode has to end here, since `CommandCharacter::ShouldDraw` refuses to draw while it is
    // on. After a normal background, characters can appear again.
    graphics.SetEventMode(false);
    // Uses the graphic without a test, so this may run only for a command whose `IsValid` is true.
    const GraphicOperationArg arg(this, _graphic->Main(), _fadeTime);
    GraphicGroup& bg = *graphics.BgManager();
    // Whatever the texture or layer, the object is drawn under the one shared background name.
    // That lets the lookup below find it without knowing which branch ran.
    if (_layerName.empty())
        bg.DrawToDefault(graphics.BgSpriteName(), arg);
    else
        bg.Draw(_layerName, graphics.BgSpriteName(), arg);
    Place(bg.FindObject(graphics.BgSpriteName()), *this);
}

CommandBgOff::CommandBgOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _fadeTime(ParseCellOptional(ColumnNames::Arg6, 0.2f)) {}

void CommandBgOff::DoCommand(AdvEngine& engine) {
    // Fades every background layer, with the time adjusted for skipping.
    engine.GraphicManager().BgManager()->FadeOutAll(engine.Page().ToSkippedTime(_fadeTime));
}

CommandBgEvent::CommandBgEvent(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _label = ParseCell<std::string>(ColumnNames::Arg1);
    // The row is still fully parsed and its graphic registered, so a wrong label is reported at
    // parse time although the run itself throws.
    _graphic = TextureGraphic(*this, _label, dataManager);
    AddLoadGraphic(_graphic);
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

void CommandBgEvent::DoCommand(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

CommandBgEventOff::CommandBgEventOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _fadeTime(ParseCellOptional(ColumnNames::Arg6, 0.2f)) {}

void CommandBgEventOff::DoCommand(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

// Sprites and particles.

CommandSprite::CommandSprite(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _spriteName = ParseCell<std::string>(ColumnNames::Arg1);
    // `Arg1` names the object on stage and `Arg2` its texture, which defaults to the same name.
    // With `Arg1` "cat" alone, texture "cat" is used; with `Arg2` "cat_sad" the texture changes,
    // but the object is still found as "cat".
    _graphic = TextureGraphic(*this, ParseCellOptional(ColumnNames::Arg2, _spriteName), dataManager);
    AddLoadGraphic(_graphic);
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    if (_layerName.empty()) {
        // The default is settled at parse time, unlike the background's, because `DrawObject`
        // takes a layer name. If there is no default sprite layer the name stays empty and the
        // draw has to cope with it.
        if (auto layer = dataManager.GetLayerSetting().FindDefaultLayer(LayerTypes::Sprite)) _layerName = layer->Name();
    } else if (!dataManager.GetLayerSetting().Contains(_layerName)) {
        NotInSetting(*this, _layerName, " is not contained in layer setting");
    }
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

void CommandSprite::DoCommand(AdvEngine& engine) {
    GraphicManager& graphics = engine.GraphicManager();
    // A false result means that the layer was not found. There is then no new object to place, so
    // the row's position and arguments are not applied.
    if (!graphics.DrawObject(_layerName, _spriteName, GraphicOperationArg(this, _graphic->Main(), _fadeTime))) {
        LogError(ToErrorString(_layerName + " is not contained in layer setting"));
        return;
    }
    // Searches by the object's name, not the texture label, to match the name it was drawn under.
    Place(graphics.FindObject(_spriteName), *this);
}

CommandSpriteOff::CommandSpriteOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)) {
    _name = ParseCellOptional<std::string>(ColumnNames::Arg1, "");
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
}

void CommandSpriteOff::DoCommand(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

CommandParticle::CommandParticle(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _label = ParseCell<std::string>(ColumnNames::Arg1);
    _graphic = dataManager.GetParticleSetting().LabelToGraphic(_label);
    // The particle setting answers an unknown label with null, so the lookup itself serves as the
    // test, where textures are checked before the lookup.
    if (!_graphic) NotInSetting(*this, _label, " is not contained in file setting");
    AddLoadGraphic(_graphic);
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    if (!_layerName.empty() && !dataManager.GetLayerSetting().Contains(_layerName))
        NotInSetting(*this, _layerName, " is not contained in layer setting");
}

void CommandParticle::DoCommand(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

CommandParticleOff::CommandParticleOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _name(ParseCellOptional<std::string>(ColumnNames::Arg1, "")) {}

void CommandParticleOff::DoCommand(AdvEngine& /*engine*/) {
    throw NotImplementedError();
}

// Video.

CommandVideo::CommandVideo(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)) {
    _label = ParseCell<std::string>(ColumnNames::Arg1);
    _cameraName = ParseCell<std::string>(ColumnNames::Arg2);
    // By default a video plays once and may be cancelled.
    _loop = ParseCellOptional(ColumnNames::Arg3, false);
    _cancel = ParseCellOptional(ColumnNames::Arg4, true);
}

void CommandVideo::RegisterFile(SettingDataManager& dataManager) {
    // The file name is built from the resource directory, the "Video" folder and the label, not
    // looked up in a setting sheet, so an unknown label isn't noticed here.
    const std::string path = PathUtility::Combine({dataManager.BootSettingData().ResourceDir, "Video", _label});
    // `DoCommand` passes this file to the player, so registration has to come before the run.
    _file = AddLoadFile(path, std::make_shared<CommandSetting>(*this));
}

yk::GameObject* CommandVideo::FindCamera(AdvEngine& engine) const {
    // Looked up on each call and not kept, so the command holds no pointer to a camera between
    // frames. The result may be null.
    return engine.EffectManager().FindTarget(EffectTargetTypes::Camera, _cameraName);
}

void CommandVideo::DoCommand(AdvEngine& engine) {
    engine.GraphicManager().GetVideoManager().Play(_label, _cameraName, _file, _loop, _cancel);
    // The flag starts out as true, so it must be cleared here; otherwise the first `Wait` would
    // take the finished branch and end the wait at once.
    _isEndPlay = false;
}

// Works in three stages over repeated calls. While the video plays it returns true. On the call
// that sees the end, it completes the video, remembers the camera's clear settings, switches to
// black and still returns true. The next call puts the settings back and returns false, so the
// screen is cleared to black in between.
bool CommandVideo::Wait(AdvEngine& engine) {
    yk::GameObject* target = FindCamera(engine);
    auto* camera = target ? target->GetComponentInChildren<yk::stage::Camera>(false) : nullptr;
    if (_isEndPlay) {
        // The saved flag matters because the camera may have been missing when the video ended;
        // then there are no settings to put back.
        if (camera && _savedCamera) {
            camera->SetClearMode(static_cast<render::ClearMode>(_savedClearMode));
            camera->SetClearColor(_savedClearColor);
        }
        _savedCamera = false;
        return false;
    }
    VideoManager& videos = engine.GraphicManager().GetVideoManager();
    // Input is turned into a cancel request without looking at `_cancel`, which was given to the
    // video manager when playback started.
    if (auto* ui = engine.UiManager(); ui && ui->IsInputTrig()) videos.Cancel(_label);
    _isEndPlay = videos.IsEndPlay(_label);
    if (!_isEndPlay) return true;
    // Reached once per run, because the flag is now true and the next call leaves through the
    // branch above.
    videos.Complete(_label);
    if (camera) {
        // The old values must be read before the two setters below overwrite them.
        _savedClearMode = static_cast<int>(camera->ClearMode());
        _savedClearColor = camera->ClearColor();
        _savedCamera = true;
        camera->SetClearMode(render::ClearMode::Color);
        camera->SetClearColor({0, 0, 0, 1});
    }
    return true;
}

// Sound.

namespace {

/// The sound label's file, registered with its Sound row; false when the row is missing (logged).
bool SoundFileOf(CommandBase& command, const std::string& label, SoundTypes type, SettingDataManager& dataManager,
                 AssetFile& file, float& volume) {
    // On failure `file` and `volume` stay as the caller set them, and the false result becomes the
    // command's `IsValid`.
    SoundSetting& sounds = dataManager.GetSoundSetting();
    if (!sounds.Contains(label, type)) {
        NotInSetting(command, label, " is not contained in file setting");
        return false;
    }
    auto row = sounds.FindData(label);
    file = command.AddLoadFile(sounds.LabelToFilePath(label, type), row);
    // The sheet's volume scales the command's in place: 0.5 in the command and 0.8 in the sheet
    // give 0.4. A sheet volume of zero or less is taken as not set and leaves 0.5.
    if (row && row->Volume() > 0) volume *= row->Volume();
    return true;
}

}  // namespace

CommandBgm::CommandBgm(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    const std::string label = ParseCell<std::string>(ColumnNames::Arg1);
    _volume = ParseCellOptional(ColumnNames::Arg3, 1.0f);
    // `Arg5` is the fade-out and `Arg6` the fade-in, while `PlayBgm` takes the fade-in first. Keep
    // the order in mind when changing either side.
    _fadeOutTime = ParseCellOptional(ColumnNames::Arg5, 0.2f);
    _fadeInTime = ParseCellOptional(ColumnNames::Arg6, 0.0f);
    // Must follow the parsing of the volume, which this call multiplies; parsed later, the sheet's
    // share would be overwritten.
    _valid = SoundFileOf(*this, label, SoundTypes::Bgm, dataManager, _file, _volume);
}

void CommandBgm::DoCommand(AdvEngine& engine) {
    auto* sound = engine.SoundManager();
    if (!sound) return;
    // The group volume is read when the music starts, not when the row is parsed, so an earlier
    // volume command takes effect. A group at 0.5 and a command volume of 0.4 play at 0.2.
    sound->PlayBgm(AsSound(_file), sound->GetGroupVolume(Mirrorleaf::NovelSoundManager::IdBgm) * _volume, _fadeInTime,
                   _fadeOutTime);
}

CommandStopBgm::CommandStopBgm(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _fadeTime(ParseCellOptional(ColumnNames::Arg6, 0.2f)) {}

void CommandStopBgm::DoCommand(AdvEngine& engine) {
    // The sound fades use the row's time as it is, without the skip adjustment that the graphic
    // fades get.
    if (auto* sound = engine.SoundManager()) sound->StopBgm(_fadeTime);
}

CommandAmbience::CommandAmbience(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    const std::string label = ParseCell<std::string>(ColumnNames::Arg1);
    // Ambience loops only when the row asks for it; the music command has no such argument.
    _isLoop = ParseCellOptional(ColumnNames::Arg2, false);
    _volume = ParseCellOptional(ColumnNames::Arg3, 1.0f);
    _fadeOutTime = ParseCellOptional(ColumnNames::Arg5, 0.2f);
    _fadeInTime = ParseCellOptional(ColumnNames::Arg6, 0.0f);
    // As with the music, the volume must already be parsed when the sheet's volume is multiplied
    // in.
    _valid = SoundFileOf(*this, label, SoundTypes::Ambience, dataManager, _file, _volume);
}

void CommandAmbience::DoCommand(AdvEngine& engine) {
    auto* sound = engine.SoundManager();
    if (!sound) return;
    // The volume is again the group's current one times the command's, taken at the moment of
    // playing.
    sound->PlayAmbience(AsSound(_file), sound->GetGroupVolume(Mirrorleaf::NovelSoundManager::IdAmbience) * _volume,
                        _isLoop, _fadeInTime, _fadeOutTime);
}

CommandStopAmbience::CommandStopAmbience(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _fadeTime(ParseCellOptional(ColumnNames::Arg6, 0.2f)) {}

void CommandStopAmbience::DoCommand(AdvEngine& engine) {
    if (auto* sound = engine.SoundManager()) sound->StopAmbience(_fadeTime);
}

CommandSe::CommandSe(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _label = ParseCell<std::string>(ColumnNames::Arg1);
    _isLoop = ParseCellOptional(ColumnNames::Arg2, false);
    _volume = ParseCellOptional(ColumnNames::Arg3, 1.0f);
    // Sound effects have no fade arguments; just the loop flag and the volume are read before the
    // sheet's volume is applied.
    _valid = SoundFileOf(*this, _label, SoundTypes::Se, dataManager, _file, _volume);
}

void CommandSe::DoCommand(AdvEngine& engine) {
    // During such a skip the effect is dropped entirely, not played later.
    if (SkipsVoiceAndSe(engine)) return;
    auto* sound = engine.SoundManager();
    if (!sound) return;
    // The label goes along with the file because `CommandStopSe` later names the effect to stop by
    // it.
    sound->PlaySe(AsSound(_file), sound->GetGroupVolume(Mirrorleaf::NovelSoundManager::IdSe) * _volume, _label,
                  OrvLib::Modules::SoundPlayModes::Add, _isLoop);
}

CommandStopSe::CommandStopSe(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _label = ParseCellOptional<std::string>(ColumnNames::Arg1, "");
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.2f);
    // An unknown label is logged but the command stays usable, as an empty label is valid and
    // means all effects.
    if (!_label.empty() && !dataManager.GetSoundSetting().Contains(_label, SoundTypes::Se))
        NotInSetting(*this, _label, " is not contained in file setting");
}

void CommandStopSe::DoCommand(AdvEngine& engine) {
    auto* sound = engine.SoundManager();
    if (!sound) return;
    if (_label.empty())
        sound->StopSeAll(_fadeTime);
    else
        sound->StopSe(_label, _fadeTime);
}

CommandVoice::CommandVoice(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _characterLabel = ParseCell<std::string>(ColumnNames::Arg1);
    // Read as a required cell, where `CommandText` treats the same column as optional.
    const std::string voice = ParseCell<std::string>(ColumnNames::Voice);
    _isLoop = ParseCellOptional(ColumnNames::Arg2, false);
    _volume = ParseCellOptional(ColumnNames::Arg3, 1.0f);
    // The voice's row names its file, so that the file has an address to load from.
    if (!IsEditorErrorCheck && !voice.empty())
        _voiceFile = AddLoadFile(dataManager.BootSettingData().GetLocalizeVoiceFilePath(voice), AssetFileTypes::Sound,
                                 std::make_shared<VoiceSetting>(RowData()));
}

void CommandVoice::DoCommand(AdvEngine& engine) {
    // The file is empty when the voice cell was empty or the row was parsed for an editor check.
    if (SkipsVoiceAndSe(engine) || !_voiceFile) return;
    if (auto* sound = engine.SoundManager()) {
        // The voice is filed under this row's own character, not the page's speaker, so someone
        // other than the current speaker can be heard.
        sound->PlayVoice(_characterLabel, AsSound(_voiceFile), _volume, _isLoop, 0, sound->DefaultVoiceFadeTime());
    }
}

CommandStopVoice::CommandStopVoice(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _fadeTime(ParseCellOptional(ColumnNames::Arg6, 0.2f)) {}

void CommandStopVoice::DoCommand(AdvEngine& engine) {
    if (auto* sound = engine.SoundManager()) sound->StopVoice(_fadeTime);
}

CommandStopSound::CommandStopSound(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)) {
    // Without `Arg1` only music and ambience stop; voices and effects go on.
    _groups = ParseCellOptionalArray<std::string>(ColumnNames::Arg1, {"Bgm", "Ambience"});
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.15f);
}

void CommandStopSound::DoCommand(AdvEngine& engine) {
    auto* sound = engine.SoundManager();
    if (!sound) return;
    // "All" has its special meaning only as the sole entry. Beside another name it is passed on as
    // an ordinary group name.
    if (_groups.size() == 1 && _groups.front() == "All")
        sound->StopAll(_fadeTime);
    else
        sound->StopGroups(_groups, _fadeTime);
}

CommandChangeSoundVolume::CommandChangeSoundVolume(std::shared_ptr<StringGridRow> row,
                                                   SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)) {
    // Both cells are required: unlike the stop command, a volume change has no default groups or
    // value.
    _groups = ParseCellArray<std::string>(ColumnNames::Arg1);
    _volume = ParseCell<float>(ColumnNames::Arg2);
}

void CommandChangeSoundVolume::DoCommand(AdvEngine& engine) {
    auto* sound = engine.SoundManager();
    if (!sound) return;
    using Front = Mirrorleaf::NovelSoundManager;
    // `SetGroupVolume` takes one group at a time, so a lone "All" is spelled out as the four
    // groups. A new sound group would have to be added here to be covered by it.
    const std::vector<std::string> groups =
        _groups.size() == 1 && _groups.front() == "All"
            ? std::vector<std::string>{Front::IdBgm, Front::IdAmbience, Front::IdSe, Front::IdVoice}
            : _groups;
    for (const auto& group : groups) sound->SetGroupVolume(group, _volume);
}

CommandWait::CommandWait(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _time(ParseCell<float>(ColumnNames::Arg6)) {}

void CommandWait::DoCommand(AdvEngine& engine) {
    // Skipping shortens the wait instead of dropping it: 3 seconds at a skip speed of 10 become
    // 0.3.
    const float time = engine.Page().CheckSkip() ? _time / engine.Config().SkipSpped() : _time;
    // An end time is stored, not a countdown, so `Wait` needs no frame times and may be called any
    // number of times.
    _waitEndTime = yk::Runtime::Current().Time().time + time;
}

bool CommandWait::Wait(AdvEngine& /*engine*/) {
    // The strict comparison lets a wait of zero end on its first check, even in the same frame.
    return yk::Runtime::Current().Time().time < _waitEndTime;
}

// Emotions, declared for the sprite group but never made from a row.

CommandEmotion::CommandEmotion(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    _characterInfo = CharacterInfo::Create(*this, dataManager);
    if (_characterInfo) AddLoadGraphic(_characterInfo->Graphic());
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    // An emotion belongs on a sprite layer, so the layer type differs from that of
    // `CommandCharacter`, although the row is read the same way.
    if (!_layerName.empty() && !dataManager.GetLayerSetting().Contains(_layerName, LayerTypes::Sprite))
        NotInSetting(*this, _layerName, " is not contained in layer setting");
    _fadeTime = ParseCellOptional(ColumnNames::Arg6, 0.0f);
}

void CommandEmotion::DoCommand(AdvEngine& engine) {
    // Tested here, because this command has no `IsValid` by which a caller could find out.
    if (!_characterInfo) return;
    GraphicGroup& sprites = *engine.GraphicManager().SpriteManager();
    const std::string& label = _characterInfo->Label();
    if (_characterInfo->IsHide()) {
        sprites.FadeOut(label, engine.Page().ToSkippedTime(_fadeTime));
    } else if (!_characterInfo->Pattern().empty() && _characterInfo->Graphic()) {
        sprites.DrawCharacter(_layerName, label,
                              GraphicOperationArg(this, _characterInfo->Graphic()->Main(), _fadeTime));
    }
    // Hands over the arguments without `Place`, so the object's position is not changed by this
    // row.
    if (auto* object = sprites.FindObject(label); object && object->TargetObject())
        object->TargetObject()->SetCommandArg(*this);
}

CommandEmotionOff::CommandEmotionOff(std::shared_ptr<StringGridRow> row, SettingDataManager& /*dataManager*/)
    : CommandBase(std::move(row)), _name(ParseCellOptional<std::string>(ColumnNames::Arg1, "")) {}

void CommandEmotionOff::DoCommand(AdvEngine& engine) {
    GraphicGroup& sprites = *engine.GraphicManager().SpriteManager();
    // Both ways take a fade time of 0, as the row has no time argument here.
    if (_name.empty())
        sprites.FadeOutAll(0);
    else
        sprites.FadeOut(_name, 0);
}

// Slash.

CommandSlash::CommandSlash(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandBase(std::move(row)) {
    // The object is fixed, not read from a cell; the row chooses nothing but the layer.
    const std::string label(SlashLabel);
    if (!dataManager.OtherObjectSetting().FindData(label))
        NotInSetting(*this, label, " is not contained in file setting");
    _graphic = dataManager.OtherObjectSetting().LabelToGraphic(label);
    AddLoadGraphic(_graphic);
    // An empty name stays empty here and is resolved when the command runs.
    _layerName = ParseCellOptional<std::string>(ColumnNames::Arg3, "");
    if (!_layerName.empty() && !dataManager.GetLayerSetting().Contains(_layerName))
        LogError(_layerName + " is not contained in layer setting");
}

void CommandSlash::DoCommand(AdvEngine& engine) {
    std::string layerName = _layerName;
    if (layerName.empty()) {
        // The fallback is the sprite group's default layer, known by the name of the object that
        // owns it. With no such layer the name stays empty.
        const GraphicGroup* sprites = engine.GraphicManager().SpriteManager();
        const GraphicLayer* layer = sprites ? sprites->DefaultLayer() : nullptr;
        layerName = layer ? layer->Owner().Name() : std::string();
    }
    // The command does not wait for loading. The file registered at construction must have
    // finished loading and have a template by now, or the slash is left out with an error.
    const AssetFile file =
        _graphic ? OrvLib::Modules::ExternalResources::AssetFileManager::GetFileCreateIfMissing(_graphic->FilePath())
                 : nullptr;
    if (!file || !file->IsLoadEnd() || !file->Template()) {
        LogError("[AdvCommandRunShake] DoCommand Error!! : object not setting.");
        return;
    }
    // The work continues as a routine on the main scenario thread, so this call returns while the
    // animation still runs.
    engine.ScenarioPlayer().MainThread().StartRoutine(
        CoSlash(yk::Ref<AdvEngine>(&engine), std::move(layerName), GraphicOperationArg(this, _graphic, 0)));
}

// The parameters are taken by value because the routine goes on after its caller has returned;
// references to the caller's locals would dangle at the first wait.
yk::Routine CommandSlash::CoSlash(yk::Ref<AdvEngine> engine, std::string layerName, GraphicOperationArg arg) {
    const std::string label(SlashLabel);
    engine->GraphicManager().DrawObject(layerName, label, arg);
    // The drawn object need not be findable at once, so it is looked for again each frame until it
    // appears.
    GraphicObject* slash = nullptr;
    while (!(slash = engine->GraphicManager().SpriteManager()->FindObject(label))) co_await yk::NextFrame{};
    // Frames pass before this is used again, and the object may have gone by then. The reference
    // is tested before `Clear` for that reason.
    const yk::Ref<GraphicObject> drawn(slash);
    // A template has no running parts of its own: the player that plays is the one in the drawn copy.
    const yk::Ref<yk::anim::ClipPlayer> player(slash->Owner().GetComponentInChildren<yk::anim::ClipPlayer>(true));
    // Starts the current clip explicitly. Without a player or a clip in progress, the loop below
    // ends immediately and the object is cleared in the same frame.
    if (player && !player->CurrentClip().empty()) player->Play(player->CurrentClip());
    while (player && player->IsPlaying()) co_await yk::NextFrame{};
    LogInfo("Anim End");
    if (drawn) drawn->Clear();
}

// Flow and markers.

void CommandFlowBase::DoCommand(AdvEngine& /*engine*/) {
    // Shared by the flow and marker commands below, as none of them overrides it.
    throw NotImplementedError();
}

CommandIf::CommandIf(std::shared_ptr<StringGridRow> row, SettingDataManager& dataManager)
    : CommandFlowBase(std::move(row)) {
    // The expression is built only to report a faulty condition while the row is parsed; it is not
    // kept, and nothing here evaluates it.
    const auto expression =
        dataManager.DefaultParam().CreateExpressionBoolean(ParseCell<std::string>(ColumnNames::Arg1));
    if (expression && !expression->ErrorMessage().empty()) LogError(ToErrorString(expression->ErrorMessage()));
}

CommandScenarioLabel::CommandScenarioLabel(std::shared_ptr<StringGridRow> row) : CommandFlowBase(std::move(row)) {
    _scenarioLabel = ParseScenarioLabel(ColumnNames::Command);
    // An empty cell gives a plain label; a save point has to be named as such in the row.
    _type = ParseCellOptional(ColumnNames::Arg1, ScenarioLabelTypes::None);
    _title = ParseCellOptional<std::string>(ColumnNames::Arg2, "");
}

}  // namespace story
