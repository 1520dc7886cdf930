/*
 * Maps error and system text ids to names, and uses those names as keys into the language table of
 * the installed manager. A lookup goes from the id through ToString and LookUp to the manager,
 * which picks the column of the current or default language. When a step finds nothing, the key
 * itself is returned, so callers get a readable name instead of a failure. The installed manager
 * is a single static pointer shared by all lookups.
 */
#include "story/presentation/lib/error_msg.h"

#include "story/presentation/lib/composite_format.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/lib/story_log.h"

namespace story {
namespace {

// Indexed by the numeric value of ErrorMsg, so the order must match the enumeration entry for
// entry: UnknownType is 1 and takes the second string. An insertion in one place only would shift
// the names after it. The strings are also lookup keys, so a changed spelling looks up a different
// key.
constexpr std::string_view kErrorMsgNames[] = {
    "NotFound",
    "UnknownType",
    "UnknownVersion",
    "ColorParseError",
    "SpriteMimMap",
    "UnknownFontData",
    "StringGridRowPraseColumnName",
    "StringGridRowPraseColumnIndex",
    "StringGridRowPrase",
    "StringGridParseHaeder",
    "StringGridGetColumnIndex",
    "SoundNotReadyToPlay",
    "TweenWrite",
    "FileWrite",
    "FileRead",
    "MemoryLeak",
    "FileReferecedIsNull",
    "FileIsNotReady",
    "DisableChangeFileLoadFlag",
    "DisableChangeFileVersion",
    "SingletonError",
    "NoChacheTypeFile",
    "ExpUnknownParameter",
    "ExpResultNotBool",
    "ExpIllegal",
    "PivotParse",
    "TextTagParse",
    "TextCallbackCalcExpression",
    "TextFailedCalcExpression",
    "ExpressionOperateSubstition",
    "ExpressionOperator",
    "Import",
    "NotLinkedScenarioLabel",
    "RedefinitionScenarioLabel",
    "NotFoundScnarioLabel",
    "NotSettingSheet",
    "UnknownTag",
    "SoundType",
    "BgLayerIsNotDefined",
    "ReadLayerSaveData",
    "ElseIf",
    "Else",
    "EndIf",
    "CommandParseNull",
    "NotScenarioLabel",
    "NotFoundTweenGameObject",
    "UpdateSceneLabel",
    "EndSceneGallery",
    "ChacacterCountOnImport",
};

// Follows the order of SystemTexts under the same rule as the table above.
constexpr std::string_view kSystemTextNames[] = {
    "Yes",
    "No",
    "Ok",
    "Cancel",
    "Back",
    "Clear",
    "Retry",
    "History",
    "Save",
    "Load",
    "On",
    "Off",
    "None",
    "Sound",
    "Review",
    "Restore",
    "QuitGame",
    "DebugInfo",
    "DebugLog",
    "DebugMenu",
    "DeleteSaveAndQuit",
    "DeleteAllSaveDataFilesTitle",
    "DeleteAllSaveDataFilesMessage",
    "DeleteAllCacheFilesTitle",
    "DeleteAllCacheFilesMessage",
    "DeleteAllOutputFilesTitle",
    "DeleteAllOutputFilesMessage",
    "Downloading",
    "DownloadCount",
    "DownloadFinished",
    "WarningNotOnline",
    "WarningNotWifi",
    "ChangeCurrentProject",
    "VersionUpScene",
    "VersionUpScenario",
};

// N is deduced from the table, so the bound follows its size. A negative id becomes a huge index
// in the cast and yields the empty name, like one past the end.
template <class Enum, std::size_t N>
std::string_view NameOf(Enum id, const std::string_view (&names)[N]) {
    const auto index = static_cast<std::size_t>(id);
    return index < N ? names[index] : std::string_view("");
}

std::string LookUp(std::string_view dataName, std::string_view key) {
    if (const auto* manager = LocalizeManagerBase::Instance()) return manager->LocalizeText(dataName, key);
    LogWarning("LanguageManager is NULL");
    return std::string(key);
}

}  // namespace

std::string_view ToString(ErrorMsg id) {
    return NameOf(id, kErrorMsgNames);
}
std::string_view ToString(SystemTexts id) {
    return NameOf(id, kSystemTextNames);
}

// The failure paths leave the key in text, but only a missing key is logged here. With languages
// Japanese and English and English current, the index is 1 and the second string of the row is
// used.
bool LanguageData::TryLocalizeText(std::string& text, std::string_view currentLanguage,
                                   std::string_view defaultLanguage, std::string_view key,
                                   std::string_view /*dataName*/) const {
    text = std::string(key);
    const auto entry = _dataTbl.find(key);
    if (entry == _dataTbl.end()) {
        LogError(std::string(key) + ": is not found in Language data");
        return false;
    }
    auto language = std::ranges::find(_languages, currentLanguage);
    // The default applies when the current language has no column at all. A row too short for the
    // chosen column fails below without trying the default.
    if (language == _languages.end()) language = std::ranges::find(_languages, defaultLanguage);
    if (language == _languages.end()) return false;
    const auto index = static_cast<std::size_t>(language - _languages.begin());
    if (index >= entry->second.Strings.size()) return false;
    text = entry->second.Strings[index];
    return true;
}

LocalizeManagerBase::~LocalizeManagerBase() {
    // Clears the pointer only if it refers to this object, so destroying an idle manager leaves
    // the installed one in place.
    if (_instance == this) _instance = nullptr;
}

void LocalizeManagerBase::SetCurrentLanguage(std::string language) {
    if (language == _currentLanguage) return;
    // Stored before the refresh so that listeners already see the new language. A manager that is
    // not installed still keeps the value; only the notification is skipped.
    _currentLanguage = std::move(language);
    RefreshCurrentLanguage();
}

std::string LocalizeManagerBase::LocalizeText(std::string_view dataName, std::string_view key) const {
    std::string text;
    // Testing ContainsKey first keeps TryLocalizeText from logging a missing key, so the failure
    // is reported once, below, together with dataName.
    if (_data.ContainsKey(key) && _data.TryLocalizeText(text, _currentLanguage, defaultLanguage, key, dataName)) {
        return text;
    }
    LogError(std::string(key) + " is not found in " + std::string(dataName));
    return std::string(key);
}

void LocalizeManagerBase::RefreshCurrentLanguage() {
    if (_instance != this) return;
    // Listeners run before the derived hook. They must not add to or remove from this list while
    // it is being walked, as that could invalidate the iteration.
    for (const auto& listener : OnChangeLanugage) listener();
    OnRefreshCurrentLanguage();
}

void LocalizeManager::OnRefreshCurrentLanguage() {
    throw NotImplementedError();
}

std::string LocalizeErrorMsg::LocalizeText(ErrorMsg id) {
    LogError(ToString(id));
    return LookUp(DataName, ToString(id));
}

std::string LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg id, std::span<const std::string> args) {
    // The id is logged before formatting starts. If the lookup fell back to the name, there are no
    // placeholders and the arguments go unused; a text naming an absent argument throws
    // FormatError.
    return FormatComposite(LocalizeText(id), args);
}

std::string LocalizeSystemText::LocalizeText(SystemTexts id) {
    // Unlike the error variant, this does not log the id, since asking for a system text is not an
    // error.
    return LookUp(LanguageDataName, ToString(id));
}

}  // namespace story
