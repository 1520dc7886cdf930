// Error ids of the story library and their localised texts. Without an installed language manager the text of an id
// is its name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yk {
struct TextAsset;
}

namespace story {

enum class ErrorMsg {
    NotFound,
    UnknownType,
    UnknownVersion,
    ColorParseError,
    SpriteMimMap,
    UnknownFontData,
    StringGridRowPraseColumnName,
    StringGridRowPraseColumnIndex,
    StringGridRowPrase,
    StringGridParseHaeder,
    StringGridGetColumnIndex,
    SoundNotReadyToPlay,
    TweenWrite,
    FileWrite,
    FileRead,
    MemoryLeak,
    FileReferecedIsNull,
    FileIsNotReady,
    DisableChangeFileLoadFlag,
    DisableChangeFileVersion,
    SingletonError,
    NoChacheTypeFile,
    ExpUnknownParameter,
    ExpResultNotBool,
    ExpIllegal,
    PivotParse,
    TextTagParse,
    TextCallbackCalcExpression,
    TextFailedCalcExpression,
    ExpressionOperateSubstition,
    ExpressionOperator,
    Import,
    NotLinkedScenarioLabel,
    RedefinitionScenarioLabel,
    NotFoundScnarioLabel,
    NotSettingSheet,
    UnknownTag,
    SoundType,
    BgLayerIsNotDefined,
    ReadLayerSaveData,
    ElseIf,
    Else,
    EndIf,
    CommandParseNull,
    NotScenarioLabel,
    NotFoundTweenGameObject,
    UpdateSceneLabel,
    EndSceneGallery,
    ChacacterCountOnImport,
};

enum class SystemTexts {
    Yes,
    No,
    Ok,
    Cancel,
    Back,
    Clear,
    Retry,
    History,
    Save,
    Load,
    On,
    Off,
    None,
    Sound,
    Review,
    Restore,
    QuitGame,
    DebugInfo,
    DebugLog,
    DebugMenu,
    DeleteSaveAndQuit,
    DeleteAllSaveDataFilesTitle,
    DeleteAllSaveDataFilesMessage,
    DeleteAllCacheFilesTitle,
    DeleteAllCacheFilesMessage,
    DeleteAllOutputFilesTitle,
    DeleteAllOutputFilesMessage,
    Downloading,
    DownloadCount,
    DownloadFinished,
    WarningNotOnline,
    WarningNotWifi,
    ChangeCurrentProject,
    VersionUpScene,
    VersionUpScenario,
};

std::string_view ToString(ErrorMsg id);
std::string_view ToString(SystemTexts id);

/// A language table: per key, one text per language, in the order of `Languages`.
class LanguageData {
public:
    /// The texts of one key, one per language.
    struct LanguageStrings {
        std::vector<std::string> Strings;
        void SetData(std::vector<std::string> strings) { Strings = std::move(strings); }
    };

    LanguageData() = default;
    LanguageData(std::vector<std::string> languages, std::map<std::string, std::vector<std::string>, std::less<>> texts)
        : _languages(std::move(languages)) {
        for (auto& [key, strings] : texts) _dataTbl[key].SetData(std::move(strings));
    }

    const std::vector<std::string>& Languages() const { return _languages; }
    bool ContainsKey(std::string_view key) const { return _dataTbl.contains(key); }
    /// Sets `text` to the key first; true when the key has a text for the current (else the default) language.
    bool TryLocalizeText(std::string& text, std::string_view currentLanguage, std::string_view defaultLanguage,
                         std::string_view key, std::string_view dataName) const;

private:
    std::vector<std::string> _languages;
    std::map<std::string, LanguageStrings, std::less<>> _dataTbl;
};

/// The localisation settings, of which at most one is current (`Instance`). The game installs none.
class LocalizeManagerBase {
public:
    static constexpr std::string_view Auto = "Auto";

    virtual ~LocalizeManagerBase();

    /// The current manager, or none. The caller keeps the manager alive while it is installed.
    static LocalizeManagerBase* Instance() { return _instance; }
    static void SetInstance(LocalizeManagerBase* manager) { _instance = manager; }

    const std::string& CurrentLanguage() const { return _currentLanguage; }
    void SetCurrentLanguage(std::string language);
    /// The language looked up when the table has no column for the current one: `defaultLanguage`.
    const std::string& DefaultLanguage() const { return defaultLanguage; }
    /// The voice-language settings of the asset; the game reads neither.
    bool IgnoreLocalizeVoice() const { return _ignoreLocalizeVoice; }
    void SetIgnoreLocalizeVoice(bool ignore) { _ignoreLocalizeVoice = ignore; }
    const std::vector<std::string>& VoiceLanguages() const { return voiceLanguages; }
    /// The language files of the asset; how a table is made from them is not settled, so nothing reads them.
    const std::vector<std::shared_ptr<const yk::TextAsset>>& LanguageDataFiles() const { return _languageData; }
    void SetLanguageDataFiles(std::vector<std::shared_ptr<const yk::TextAsset>> files) {
        _languageData = std::move(files);
    }
    const LanguageData& Data() const { return _data; }
    void SetData(LanguageData data) { _data = std::move(data); }
    const std::vector<std::string>& Languages() const { return _data.Languages(); }

    /// The text of the key, or the key itself (logged) when the table lacks it.
    std::string LocalizeText(std::string_view dataName, std::string_view key) const;
    /// Raises the change event and refreshes, only when this manager is current.
    void RefreshCurrentLanguage();

    std::vector<std::function<void()>> OnChangeLanugage;

    /// The language chosen in the asset, `Auto` unless set.
    std::string language = std::string(Auto);
    /// The asset's fallback language.
    std::string defaultLanguage = "Japanese";
    std::vector<std::string> voiceLanguages;

protected:
    virtual void OnRefreshCurrentLanguage() = 0;

private:
    static inline LocalizeManagerBase* _instance = nullptr;
    bool _ignoreLocalizeVoice = true;
    std::vector<std::shared_ptr<const yk::TextAsset>> _languageData;
    std::string _currentLanguage;
    LanguageData _data;
};

class LocalizeManager : public LocalizeManagerBase {
protected:
    void OnRefreshCurrentLanguage() override;
};

struct LocalizeErrorMsg {
    static constexpr std::string_view DataName = "ErrorMsg";
    /// Logs the id as an error, then looks its text up.
    static std::string LocalizeText(ErrorMsg id);
    /// `LocalizeText` with "{0}", "{1}"... replaced by the arguments.
    static std::string LocalizeTextFormat(ErrorMsg id, std::span<const std::string> args);
    template <class... Args>
    static std::string LocalizeTextFormat(ErrorMsg id, const Args&... args) {
        const std::string texts[] = {std::string(args)..., std::string()};
        return LocalizeTextFormat(id, std::span<const std::string>(texts, sizeof...(Args)));
    }
};

struct LocalizeSystemText {
    static constexpr std::string_view LanguageDataName = "SystemText";
    static std::string LocalizeText(SystemTexts id);
};

}  // namespace story
