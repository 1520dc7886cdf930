// Story chapters: content/Story/<Chapter>.txt lists the chapter's sheets (tab-separated, one a file). The sheets are
// copied by the text step; this step imports every chapter as the story scene does, builds every command, and fails
// on whatever the import reports and on a picture or sound address that the build does not have. Videos (.ogv) are
// copied as they are.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/content_step.h"
#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/lib/path_utility.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/lib/text_parser.h"
#include "story/scenario/command_base.h"
#include "story/scenario/import_scenarios.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/setting_data_manager.h"

namespace yk::content {
namespace {

namespace fs = std::filesystem;
namespace ER = OrvLib::Modules::ExternalResources;

constexpr const char* StoryFolder = "Story/";
constexpr const char* ManifestExtension = ".txt";
/// A stand-in for the player's name while the sheets are checked.
constexpr const char* CheckedPlayerName = "ヴェサ";

// Keeps a missing file (nullopt) apart from an empty one (an empty string).
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// What the tables register: every file with the cell that gives its address.
class AddressRecorder : public story::IStoryFileRegistry {
public:
    struct File {
        std::string address;
        ER::AssetFileTypes type;
        // The row's own description of its place, added to the end of a problem's text.
        std::string where;
    };

    // Loads nothing and only notes what the tables ask for. Check compares the list with the
    // catalogue once the import is over.
    void GetFileCreateIfMissing(const std::string& path,
                                std::shared_ptr<const story::IAssetFileSettingData> setting) override {
        // Without a row there is neither a cell to read nor a place to report.
        if (!setting || !setting->RowData()) return;
        // The cast gives null for settings that are not sounds, which then use "FileName" like
        // sounds that are not voices.
        const auto* sound = dynamic_cast<const ER::IAssetFileSoundSettingData*>(setting.get());
        const std::string address(setting->CellText(sound && sound->IsVoice() ? "Voice" : "FileName"));
        const ER::AssetFileInfo info(path, _settings);
        // The address is the cell as typed, with the path as a fallback for an empty cell. The
        // type still comes from the path.
        files.push_back({address.empty() ? path : address, info.FileType(), setting->RowData()->ToErrorString("")});
    }
    void Download(const std::string&) override {}

    std::vector<File> files;

private:
    ER::AssetFileManagerSettings _settings;
};

/// Keeps the story log's errors for the length of a check.
class ErrorCollector {
public:
    // Takes the place of the current log sink. Messages below Error are dropped, and none is
    // passed on to the previous sink while this object lives.
    ErrorCollector() {
        _previous = story::SetStoryLogSink([this](story::LogLevel level, std::string_view message) {
            if (level == story::LogLevel::Error) errors.emplace_back(message);
        });
    }
    ~ErrorCollector() { story::SetStoryLogSink(std::move(_previous)); }
    // The sink holds `this`, so a copy would leave it pointing at the first object, and both would
    // restore the previous sink.
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    std::vector<std::string> errors;

private:
    story::LogSink _previous;
};

/// The text of an error without the colour tags it carries for the game's console.
std::string Plain(std::string text) {
    // Opening tags vary in length, so each is erased up to its ">": "<color=red>bad</color>"
    // becomes "bad" after both loops.
    for (std::size_t start; (start = text.find("<color")) != std::string::npos;) {
        const auto end = text.find('>', start);
        // An opening tag that is never closed stays in the text. Without this break the loop would
        // find it again for ever.
        if (end == std::string::npos) break;
        text.erase(start, end - start + 1);
    }
    // 8 is the length of "</color>".
    for (std::size_t start; (start = text.find("</color>")) != std::string::npos;) text.erase(start, 8);
    return text;
}

class StoryStep final : public ContentStep {
public:
    std::string Name() const override { return "story"; }
    int Order() const override { return 90; }

    // Only videos become jobs, from whatever folder they are in. The address loses the extension
    // while the file keeps it.
    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<Job> jobs;
        for (const auto& relative : context.files) {
            if (!EndsWith(relative, ".ogv")) continue;
            Job job;
            job.name = relative;
            job.inputs = {context.source / relative};
            const std::string file = "files/" + relative;
            job.outputs = {{AddressOf(relative, ".ogv"), "video", file}};
            job.run = [from = context.source / relative, to = context.output / file] {
                // copy_file makes no folders and by default fails on an existing target, so both
                // cases are provided for.
                fs::create_directories(to.parent_path());
                fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            };
            jobs.push_back(std::move(job));
        }
        return jobs;
    }

    // Imports all chapters together, gathers errors from the story log, the recorder and
    // exceptions, and then tests every recorded address. It opens compiled files in the output
    // folder, so the jobs must have run before.
    std::vector<std::string> Check(const BuildContext& context, const std::vector<Output>& catalogue) override {
        std::vector<std::string> manifests;
        // A manifest lies directly in the story folder: "Story/One.txt" is one,
        // "Story/One/Intro.txt" is not.
        for (const auto& relative : context.files) {
            if (relative.starts_with(StoryFolder) && EndsWith(relative, ManifestExtension) &&
                relative.find('/', std::string_view(StoryFolder).size()) == std::string::npos)
                manifests.push_back(relative);
        }
        // With this return, manifests.front() in the handler below always exists.
        if (manifests.empty()) return {};

        // Both maps are keyed by Content::Key and every lookup must use it too. They are filled
        // side by side and keep the first entry for a key, so they always describe the same entry.
        std::map<std::string, std::string> kinds;
        std::map<std::string, std::string> outputs;
        for (const auto& entry : catalogue) {
            kinds.emplace(Content::Key(entry.address), entry.kind);
            outputs.emplace(Content::Key(entry.address), entry.file);
        }

        ErrorCollector collector;
        AddressRecorder recorder;
        std::vector<std::string> problems;
        // Files are not made while sheets are only checked.
        ER::AssetFileManager::SetEditorErrorCheck(true);
        // Both switches are shared by the whole process. They are turned off again after the try
        // block, which is why it catches exceptions instead of letting them leave the function.
        story::CommandBase::IsEditorErrorCheck = true;
        try {
            const story::SheetReader read = [&context](const std::string& path) {
                return ReadFile(context.source / path);
            };
            auto scenarios = std::make_shared<story::ImportScenarios>();
            for (const auto& manifest : manifests)
                scenarios->TryAddChapter(
                    story::ImportChapter(manifest, read, [] { return std::string(CheckedPlayerName); }));
            story::SettingDataManager settings;
            // The recorder and the chapters are set before BootInit and before any sheet is built,
            // so that files asked for from then on are recorded.
            settings.SetFileRegistry(&recorder);
            settings.SetImportedScenarios(scenarios);
            settings.BootInit("");
            // Markup that prints a parameter is checked against the sheets' own defaults.
            story::TextParser::SetCallbackCalcExpression(&settings, [&settings](std::string_view expression) {
                return settings.DefaultParam().CalcExpressionNotSetParam(std::string(expression));
            });
            // The callback refers to the local `settings`. Declared after it, this guard is
            // destroyed first, so the callback is gone before its target, also when an exception
            // leaves the block.
            struct Uninstall {
                const void* owner;
                ~Uninstall() { story::TextParser::ClearCallbackCalcExpression(owner); }
            } uninstall{&settings};
            for (const auto& chapter : scenarios->Chapters()) {
                for (const auto& book : chapter->DataList()) {
                    for (const auto& sheet : book->ImportGridList()) {
                        sheet->InitLink();
                        // The object is a temporary: it is built for the errors and file requests
                        // that Init gives rise to, not for its result.
                        story::ScenarioData(sheet).Init(settings);
                        // A video row names its file by its label alone, as the player finds it.
                        const auto& rows = sheet->Rows();
                        // Starts at the first data row, so the heading rows are not taken for
                        // commands.
                        for (std::size_t i = static_cast<std::size_t>(sheet->DataTopRow()); i < rows.size(); ++i) {
                            const auto& row = *rows[i];
                            if (row.IsCommentOut() || row.Cell("Command") != "Video" || row.IsEmptyCell("Arg1"))
                                continue;
                            // Recorded as an engine object, so the test below accepts a catalogue
                            // entry of kind "video" for it.
                            recorder.files.push_back(
                                {story::PathUtility::Combine(
                                     {settings.BootSettingData().ResourceDir, "Video", row.Cell("Arg1")}),
                                 ER::AssetFileTypes::EngineObject, row.ToErrorString("")});
                        }
                    }
                }
            }
        } catch (const std::exception& error) {
            // An exception ends the import for the remaining sheets too, but what was logged and
            // recorded until then is still reported below.
            problems.push_back(fmt::format("{}: {}", manifests.front(), error.what()));
        }
        ER::AssetFileManager::SetEditorErrorCheck(false);
        story::CommandBase::IsEditorErrorCheck = false;

        for (const auto& error : collector.errors) problems.push_back(Plain(error));
        for (const auto& file : recorder.files) {
            // Engine objects are data files (diced textures) or videos.
            const bool engineObject = file.type == ER::AssetFileTypes::EngineObject;
            const std::string& address = file.address;
            const auto found = kinds.find(Content::Key(address));
            // Only words the message. What is accepted is decided by the kinds compared below.
            const char* wanted = file.type == ER::AssetFileTypes::Sound ? "sound"
                                 : engineObject                         ? "data file or video"
                                                                        : "picture";
            bool fits = false;
            if (found != kinds.end()) {
                if (file.type == ER::AssetFileTypes::Sound)
                    fits = found->second == "audio";
                else if (engineObject)
                    fits = found->second == "data" || found->second == "video";
                else
                    fits = found->second == "texture";
            }
            if (!fits) problems.push_back(Plain(fmt::format("no {} at \"{}\"{}", wanted, address, file.where)));
            // `fits` is true only if an entry was found, so `found` can be read here.
            if (fits && found->second == "data") {
                // A diced texture draws from its atlas, which must be a picture of the build.
                const auto bytes = ReadFile(context.output / outputs[Content::Key(address)]);
                // An unreadable file gives an empty Data, which is no map. It therefore ends as a
                // missing atlas below instead of needing a case of its own.
                const Data data =
                    bytes ? DecodeData(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
                          : Data();
                const Data* atlas = data.IsMap() ? data.Find("texture") : nullptr;
                const auto texture =
                    atlas && atlas->IsString() ? kinds.find(Content::Key(atlas->AsString())) : kinds.end();
                if (texture == kinds.end() || texture->second != "texture")
                    problems.push_back(
                        Plain(fmt::format("no atlas picture for the diced texture \"{}\"{}", address, file.where)));
            }
        }
        return problems;
    }
};

YK_CONTENT_STEP(StoryStep)

}  // namespace
}  // namespace yk::content
