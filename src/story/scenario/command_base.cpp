/*
 * Turns sheet rows into commands and gives those commands their shared file and wait handling.
 * CommandFactory reads a row's id, asks the custom hook, then the built-in table, and falls back
 * to an error command. While being made, a command may register files; Load and Unload later take
 * and release them under the command's own address. At play time DoCommand starts the work: a
 * waitable command enters its thread's wait manager, runs OnStart and leaves again through
 * OnComplete, which has to be reached on failure too.
 */
#include "story/scenario/command_base.h"

#include "resources/asset_file_manager.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/character_setting.h"
#include "story/scenario/commands.h"
#include "story/scenario/graphic_info.h"
#include "story/scenario/scenario_player.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

using OrvLib::Modules::ExternalResources::AssetFileManager;

bool CommandBase::IsEditorErrorCheck = false;
CommandFactory::CreateCustomCommandFromID CommandFactory::OnCreateCustomCommandFromID;

std::string CommandBase::ParseCellLocalizedText() const {
    return ParseCellOptional<std::string>(ColumnNames::Text, "");
}

std::string CommandBase::ParseScenarioLabel(Column column) const {
    std::string label;
    if (!CommandParser::TryParseScenarioLabel(*_rowData, column, label))
        LogError(ToErrorString(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::NotScenarioLabel, label)));
    return label;
}

// Once entity data is set, nothing is registered and the result is null, so a caller that keeps
// the file must expect null.
AssetFile CommandBase::AddLoadFile(const std::string& path, std::shared_ptr<const IAssetFileSettingData> settingData) {
    if (IsEntityType()) return nullptr;
    return AddFile(AssetFileManager::GetFileCreateIfMissing(path, std::move(settingData)));
}

AssetFile CommandBase::AddLoadFile(const std::string& path, AssetFileTypes fileType,
                                   std::shared_ptr<const IAssetFileSettingData> settingData) {
    if (IsEntityType()) return nullptr;
    return AddFile(AssetFileManager::GetFileCreateIfMissing(path, fileType, std::move(settingData)));
}

// Null files are kept out of the list, which is why IsLoadEnd, Unload and the rest use its entries
// unchecked. The list itself is created even when the file is missing, so LoadFileList can return
// an empty list as well as null.
AssetFile CommandBase::AddFile(AssetFile file) {
    if (!_loadFileList) _loadFileList.emplace();
    if (file)
        _loadFileList->push_back(file);
    else if (!IsEditorErrorCheck)
        LogError("file is not found");
    return file;
}

void CommandBase::AddLoadGraphic(const GraphicInfoList* list) {
    if (!list) return;
    for (const auto& graphic : list->InfoList()) AddLoadGraphic(graphic);
}

void CommandBase::AddLoadGraphic(const std::shared_ptr<GraphicInfo>& graphic) {
    if (!graphic || IsEntityType()) return;
    AddLoadFile(graphic->FilePath(), graphic);
    // Only graphics that belong to a character record bring an icon along. It is a separate
    // texture, so it needs its own entry in the list to be loaded with the command.
    const auto* character = dynamic_cast<const CharacterSettingData*>(graphic->SettingData());
    if (character && !character->Icon.FileName.empty())
        AddLoadFile(character->Icon.FileName, AssetFileTypes::Texture, nullptr);
}

void CommandBase::Download() const {
    if (!_loadFileList) return;
    for (const auto& file : *_loadFileList) AssetFileManager::Download(file);
}

void CommandBase::Load() {
    if (!_loadFileList) return;
    // The command's address marks it as the user of the file; Unload passes the same address to
    // Unuse, so the two calls belong together.
    for (const auto& file : *_loadFileList) AssetFileManager::Load(file, this);
}

bool CommandBase::IsLoadEnd() const {
    if (!_loadFileList) return true;
    // An empty list counts as loaded, just as a missing one does, so a command without files does
    // not hold up its caller.
    return std::ranges::all_of(*_loadFileList, [](const AssetFile& file) { return file->IsLoadEnd(); });
}

void CommandBase::Unload() {
    if (!_loadFileList) return;
    // The entries stay in the list after release, so a later Load can take the same files again.
    for (const auto& file : *_loadFileList) file->Unuse(this);
}

void CommandWaitBase::DoCommand(AdvEngine& engine) {
    ScenarioThread* thread = CurrentTread();
    // Registration comes before OnStart because the work may end inside it, as with an effect
    // whose target is not found. The other order would complete the command first and then
    // register it with nothing left to complete it.
    if (thread) thread->GetWaitManager().StartCommand(*this);
    OnStart(engine, thread);
}

bool CommandWaitBase::Wait(AdvEngine& /*engine*/) {
    // Only ThisAndAdd holds the thread here, and it does so for as long as the wait manager
    // reports IsWaitingAdd, not just until this command ends. The other types let the thread move
    // on.
    if (_waitType != CommandWaitTypes::ThisAndAdd) return false;
    return CurrentTread() && CurrentTread()->GetWaitManager().IsWaitingAdd();
}

void CommandWaitBase::OnComplete(ScenarioThread* thread) {
    if (thread) thread->GetWaitManager().CompleteCommand(*this);
}

void CommandEffectBase::OnParse(SettingDataManager& /*dataManager*/) {
    ParseEffectTarget(ColumnNames::Arg1);
    ParseWait(ColumnNames::WaitType);
}

void CommandEffectBase::ParseEffectTarget(Column column) {
    // The raw text is kept beside the parsed target. "Camera" gives Camera, while a name outside
    // the table, such as "Hero", gives Default with "Hero" still there for the search and the
    // error message.
    _targetName = ParseCell<std::string>(column);
    _target = ParseEnum<EffectTargetTypes>(_targetName).value_or(EffectTargetTypes::Default);
    // Enum text also takes numbers; keep only the four targets.
    if (static_cast<int>(_target) < 0 || static_cast<int>(_target) > 3) _target = EffectTargetTypes::Default;
}

void CommandEffectBase::ParseWait(Column column) {
    // Blank and wrong cells end differently: blank means ThisAndAdd, while unknown text or a
    // number outside 0 to 4, such as 7, is logged and becomes NoWait, so a typo does not block the
    // thread.
    if (IsEmptyCell(column)) {
        SetWaitType(CommandWaitTypes::ThisAndAdd);
        return;
    }
    const auto parsed = ParseEnum<CommandWaitTypes>(RowData()->Cell(column));
    if (!parsed || static_cast<int>(*parsed) < 0 || static_cast<int>(*parsed) > 4) {
        SetWaitType(CommandWaitTypes::NoWait);
        LogError(ToErrorString("UNKNOWN WaitType"));
        return;
    }
    SetWaitType(*parsed);
}

void CommandEffectBase::OnStart(AdvEngine& engine, ScenarioThread* thread) {
    yk::GameObject* target = engine.EffectManager().FindTarget(*this);
    if (!target) {
        LogError(ToErrorString(_targetName + " is not found"));
        // The command is already registered with the wait manager at this point; without this call
        // it would stay there and could keep the thread waiting.
        OnComplete(thread);
        return;
    }
    OnStartEffect(*target, engine, thread);
}

void CommandError::DoCommand(AdvEngine& /*engine*/) {
    // An error row gets through parsing and throws only when it is run.
    throw NotImplementedError();
}

namespace {

template <class T>
CommandPtr Make(const std::shared_ptr<StringGridRow>& row, SettingDataManager& dataManager) {
    auto command = std::make_shared<T>(row, dataManager);
    // OnParse is virtual, and a call from the base constructor would not reach the override of the
    // derived class, so it runs here on the finished object.
    if constexpr (std::is_base_of_v<CommandEffectBase, T>) command->OnParse(dataManager);
    if constexpr (std::is_same_v<T, CommandVideo>) command->RegisterFile(dataManager);
    return command;
}

/// A row whose setting is missing is reported by its constructor and kept as an error row, so that one typo does
/// not take down the story. A character row that carries text still shows its text.
template <class T>
CommandPtr MakeChecked(const std::shared_ptr<StringGridRow>& row, SettingDataManager& dataManager) {
    auto command = std::make_shared<T>(row, dataManager);
    if (command->IsValid()) return command;
    // The test at compile time limits the text fallback to character rows. The text command still
    // gets the id "Character", since CreateCommand sets the id after the maker returns.
    if constexpr (std::is_same_v<T, CommandCharacter>) {
        if (!row->IsEmptyCell(ColumnNames::Text) || !row->IsEmptyCell(ColumnNames::PageCtrl))
            return std::make_shared<CommandText>(row, dataManager);
    }
    return std::make_shared<CommandError>(row);
}

using Maker = CommandPtr (*)(const std::shared_ptr<StringGridRow>&, SettingDataManager&);

const std::vector<std::pair<std::string_view, Maker>>& Factories() {
    // Built on the first call and then shared. Names are compared exactly, case included, and the
    // first match wins.
    static const std::vector<std::pair<std::string_view, Maker>> table = {
        {"Text", &Make<CommandText>},
        {"Character", &MakeChecked<CommandCharacter>},
        {"CharacterOff", &Make<CommandCharacterOff>},
        {"Bg", &MakeChecked<CommandBg>},
        {"BgOff", &Make<CommandBgOff>},
        {"BgEvent", &MakeChecked<CommandBgEvent>},
        {"BgEventOff", &Make<CommandBgEventOff>},
        {"Sprite", &MakeChecked<CommandSprite>},
        {"SpriteOff", &Make<CommandSpriteOff>},
        {"Particle", &MakeChecked<CommandParticle>},
        {"ParticleOff", &Make<CommandParticleOff>},
        {"Video", &Make<CommandVideo>},
        {"Bgm", &MakeChecked<CommandBgm>},
        {"StopBgm", &Make<CommandStopBgm>},
        {"Se", &MakeChecked<CommandSe>},
        {"StopSe", &Make<CommandStopSe>},
        {"Voice", &Make<CommandVoice>},
        {"StopVoice", &Make<CommandStopVoice>},
        {"Ambience", &MakeChecked<CommandAmbience>},
        {"StopAmbience", &Make<CommandStopAmbience>},
        {"StopSound", &Make<CommandStopSound>},
        {"ChangeSoundVolume", &Make<CommandChangeSoundVolume>},
        {"Wait", &Make<CommandWait>},
        {"FadeIn", &Make<CommandFadeIn>},
        {"FadeOut", &Make<CommandFadeOut>},
        {"Tween", &Make<CommandTween>},
        {"Shake", &Make<CommandShake>},
        {"ImageEffect", &Make<CommandImageEffect>},
        {"ImageEffectOff", &Make<CommandImageEffectOff>},
    };
    return table;
}

}  // namespace

CommandPtr CommandFactory::CreateCommand(const std::shared_ptr<StringGridRow>& row, SettingDataManager& dataManager) {
    if (row->IsCommentOut() || CommandParser::IsComment(*row)) return nullptr;
    const auto id = CommandParser::ParseCommandID(*row);
    CommandPtr command = id ? CreateCommand(*id, row, dataManager) : nullptr;
    if (command) return command;
    // A row without a command is an error only if some named column is filled; otherwise it counts
    // as blank and gives null. A row with text but no readable id therefore becomes a
    // CommandError.
    if (!row->IsAllEmptyCellNamedColumn()) {
        LogError(row->ToErrorString(LocalizeErrorMsg::LocalizeText(ErrorMsg::CommandParseNull)));
        command = std::make_shared<CommandError>(row);
        if (id) command->SetId(*id);
        return command;
    }
    return nullptr;
}

CommandPtr CommandFactory::CreateCommand(const std::string& id, const std::shared_ptr<StringGridRow>& row,
                                         SettingDataManager& dataManager) {
    CommandPtr command;
    // The hook can replace a built-in command by answering to its id; a null answer passes the row
    // on to the built-in table.
    if (OnCreateCustomCommandFromID) command = OnCreateCustomCommandFromID(id, row, dataManager);
    if (!command) command = CreateCommandDefault(id, row, dataManager);
    // The id is set last, so Id() is still empty in constructors and in OnParse, unless a command
    // sets it itself.
    if (command) command->SetId(id);
    return command;
}

CommandPtr CommandFactory::CreateCommandDefault(const std::string& id, const std::shared_ptr<StringGridRow>& row,
                                                SettingDataManager& dataManager) {
    for (const auto& [name, make] : Factories()) {
        if (name == id) return make(row, dataManager);
    }
    return nullptr;
}

}  // namespace story
