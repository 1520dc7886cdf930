// Music from ABC scores and effects and voices from SoX recipes, compiled to Ogg Vorbis as docs/sound.md lays down.
#include <stdlib.h>

#include <cctype>
#include <charconv>

#include "content/content_step.h"
#include "content/process.h"
#include "content/sound_recipe.h"
#include "platform/objects/type.h"  // YK_CONCAT

namespace yk::content {
namespace {
namespace fs = std::filesystem;

// The rate as the tools take it on their command lines. kSamplesPerSecond is the same number for
// arithmetic and CompileRecipe spells it once more as 44100.0. The three must change together, or
// loops are cut at the wrong sample.
constexpr const char* kSampleRate = "44100";
constexpr std::int64_t kSamplesPerSecond = 44100;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kSynthGain = "0.5";  // FluidSynth's master gain: several voices stay under full scale

// Target levels in dBFS: music at -20 RMS sits about 6 dB under the effects, and nothing peaks above -2, which leaves
// room for the encoder's overshoot.
constexpr double kPeakCeiling = -2.0;
// These are aims, not guarantees: Gain stops short of them when the peak would pass kPeakCeiling
// first.
constexpr double kMusicRms = -20.0;
constexpr double kEffectRms = -12.0;
// Below the quietest 16-bit step: a sound this quiet renders silent.
constexpr double kSilentPeak = -96.0;

// Vorbis quality: music is long, effects short and sharp.
constexpr const char* kMusicQuality = "3";
constexpr const char* kEffectQuality = "4";

// Only files below this folder become sounds, but Plan reads definitions files from the whole
// content folder.
constexpr const char* kSoundFolder = "Sound/";
constexpr const char* kDefinitionsFile = "_defs.sox";
// This also ends in ".sox", so Plan has to test for a sheet before it takes a file for a single
// recipe.
constexpr const char* kSheetExtension = ".sheet.sox";

/// A folder of its own for one job's intermediate files, removed with everything in it.
class TemporaryFolder {
public:
    // mkdtemp writes the real name over the X's in place, so the pattern must be a writable string
    // and is only a valid path after the call.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "yk-sound-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw BuildError("cannot make a temporary folder");
        _path = pattern;
    }
    ~TemporaryFolder() {
        // The overload with an error code does not throw on a failed removal. This destructor also
        // runs while a BuildError unwinds, where a second exception would end the program.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    // A copy would remove the folder while the other object still works in it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Gives a string because the result goes straight into a tool's argument list. Nothing is
    // created here.
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    fs::path _path;
};

/// Where errors point: a source file and a line in it.
struct Place {
    std::string file;
    int line = 1;
};

[[noreturn]] void Fail(const Place& place, const std::string& message) {
    throw BuildError(fmt::format("{}:{}: {}", place.file, place.line, message));
}

/// The line of a tool's output that says what went wrong.
std::string Complaint(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    // "rror" matches both "Error" and "error". The first such line wins, since later ones often
    // only follow from it.
    for (auto& line : lines)
        if (line.find("FAIL") != std::string::npos || line.find("rror") != std::string::npos) return line;
    // Without a telling line the last non-empty one is the best guess, and a silent tool still
    // gives a message that reads well.
    return lines.empty() ? "no output" : lines.back();
}

// Runs a tool and turns a non-zero exit code into a BuildError at `place`. The output is handed
// back because SampleCount, Measure and CheckScoreErrors read their answers from it.
std::string Run(const std::vector<std::string>& arguments, const Place& place) {
    auto result = RunProcess(arguments);
    if (result.exitCode != 0) Fail(place, fmt::format("{} failed: {}", arguments[0], Complaint(result.output)));
    return result.output;
}

/// Every `sox` that writes a file takes -R, so the same sources give the same bytes.
void Sox(std::vector<std::string> arguments, const Place& place) {
    // Callers pass only what follows these two words, beginning with the inputs or the combining
    // option.
    arguments.insert(arguments.begin(), {"sox", "-R"});
    Run(arguments, place);
}

// Takes `head` by value and returns it, so that calls can be nested to build a command from left
// to right: inputs, format, output, effects.
std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// `sox --i -s` counts samples per channel, so the number can be compared with a loop length and
// used as a trim position whether the file is mono or stereo.
std::int64_t SampleCount(const std::string& wav, const Place& place) {
    std::string output = Run({"sox", "--i", "-s", wav}, place);
    std::int64_t count = 0;
    auto start = output.data() + output.find_first_not_of(" \n");
    if (std::from_chars(start, output.data() + output.size(), count).ec != std::errc())
        Fail(place, "cannot read the length of " + wav);
    return count;
}

struct Levels {
    double peak = 0;  // dBFS of the highest sample
    double rms = 0;   // dBFS over the whole file
};

/// The first column ("Overall" with several channels) of `sox FILE -n stats`.
Levels Measure(const std::string& wav, const Place& place) {
    std::string output = Run({"sox", wav, "-n", "stats"}, place);
    // strtod skips the blanks after the label and stops at the next one, which is what picks the
    // first column. A missing label fails instead of passing for 0 dB.
    auto column = [&](std::string_view label) {
        auto at = output.find(label);
        if (at == std::string::npos) Fail(place, fmt::format("sox stats gave no \"{}\"", label));
        return std::strtod(output.c_str() + at + label.size(), nullptr);  // "-inf" for silence
    };
    return {column("Pk lev dB"), column("RMS lev dB")};
}

/// Cuts `in` to exactly `length` samples and folds whatever rings on past the cut back onto the start, so that the
/// result plays on into itself without a gap or a click.
void FoldLoop(const TemporaryFolder& folder, const std::string& in, std::int64_t length, const std::string& out,
              const Place& place) {
    std::int64_t total = SampleCount(in, place);
    // The ring is folded back once, so it has to fit inside the loop. With a length of 1000
    // samples, a total of 1999 passes with a ring of 999, and a total of 2000 fails.
    if (total - length >= length)
        Fail(place, fmt::format("the ring after the loop ({} samples) is not shorter than the loop ({} samples)",
                                total - length, length));
    // Intermediate files are 32-bit float, so that cutting and mixing add no 16-bit rounding
    // before the final encoding.
    const std::vector<std::string> floating = {"-e", "floating-point", "-b", "32"};
    std::string head = folder / "head.wav";
    // The "s" suffix makes SoX read the number as samples. Without it the number would mean
    // seconds.
    Sox(Joined(Joined({in}, floating), {head, "trim", "0", fmt::format("{}s", length)}), place);
    // A ring exists only if the render is longer than the loop. The cut for the ring starts at
    // exactly the sample where the head ends, so none is lost or doubled.
    if (total > length) {
        std::string ring = folder / "ring.wav";
        Sox(Joined(Joined({in}, floating), {ring, "trim", fmt::format("{}s", length)}), place);
        // With -m alone SoX scales each input down by the number of inputs. The explicit volume of
        // 1 keeps both at full level, so the seam matches the sound before the cut.
        Sox(Joined({"-m", "-v", "1", head, "-v", "1", ring}, Joined(floating, {out})), place);
    } else {
        // A render that is too short gets silence at its end: 900 samples for a loop of 1000 are
        // padded by 100. An exact fit is padded by 0.
        Sox(Joined(Joined({head}, floating), {out, "pad", "0", fmt::format("{}s", length - total)}), place);
    }
}

// The gain in dB that reaches the RMS target or the peak ceiling, whichever comes first. With a
// peak of -6, an RMS of -20 and a target of -12, the ceiling allows 4 dB and the target asks for
// 8, so the result is 4.
double Gain(const Levels& levels, double rmsTarget, const Place& place) {
    // Written as a negated comparison so that a peak that is not a number fails too, along with
    // the "-inf" of pure silence.
    if (!(levels.peak > kSilentPeak)) Fail(place, "the sound renders silent");
    return std::min(kPeakCeiling - levels.peak, rmsTarget - levels.rms);
}

std::string GainText(double gain) {
    return fmt::format("{:.2f}", gain);
}

// Copies the finished file out of the temporary folder, so the destination is written only after
// every tool has succeeded. A file that cannot be opened reads as empty and fails the same way.
void Publish(const std::string& ogg, const fs::path& destination) {
    std::ifstream in(ogg, std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty()) throw BuildError("the encoder wrote nothing for " + destination.string());
    WriteFile(destination, bytes.data(), bytes.size());
}

// ---- music ----

/// What the header of a looping score says about its length.
struct Score {
    std::int64_t loopSamples = 0;  // 0: a jingle that plays once
    // The %%loop-bars line, where a loop that FoldLoop refuses is reported.
    int loopLine = 0;
};

// Also drops "\r", so that scores with Windows line ends parse the same.
std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Accepts two whole numbers above zero, with blanks allowed round each: "3/4" or "3 / 4". Trailing
// characters fail the `end` test. As neither part can be 0, ReadScore never divides by zero.
bool ParseFraction(const std::string& text, std::int64_t& numerator, std::int64_t& denominator) {
    auto slash = text.find('/');
    if (slash == std::string::npos) return false;
    auto number = [](const std::string& part, std::int64_t& value) {
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && value > 0;
    };
    return number(Trim(text.substr(0, slash)), numerator) && number(Trim(text.substr(slash + 1)), denominator);
}

/// The loop length L = floor(44100 × bars × (n/d) × 60 / ((a/b) × N) + 0.5), in whole numbers so that no rounding
/// creeps in.
Score ReadScore(const std::string& text, const std::string& file) {
    std::int64_t bars = 0, n = 0, d = 0, a = 0, b = 0, perMinute = 0;
    int metreLine = 0, tempoLine = 0, barsLine = 0;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        std::string line = Trim(raw);
        Place place{file, number};
        // This must be tested before the branch that skips lines starting with "%". The 11 below
        // is the length of "%%loop-bars".
        if (line.starts_with("%%loop-bars")) {
            if (barsLine) Fail(place, "a second %%loop-bars");
            std::string value = Trim(line.substr(11));
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bars);
            if (error != std::errc() || end != value.data() + value.size() || bars <= 0)
                Fail(place, "%%loop-bars takes a whole number of bars");
            barsLine = number;
        } else if (line.starts_with("M:")) {
            if (metreLine) Fail(place, "the metre is set twice: a looping score keeps one M:");
            std::string metre = Trim(line.substr(2));
            metreLine = number;
            // ABC's two metre signs: C is common time, 4/4, and C| is cut time, 2/2.
            if (metre == "C") {
                n = 4, d = 4;
            } else if (metre == "C|") {
                n = 2, d = 2;
            } else if (!ParseFraction(metre, n, d)) {
                Fail(place, fmt::format("metre \"{}\" is not n/d", metre));
            }
        } else if (line.starts_with("Q:")) {
            if (tempoLine) Fail(place, "the tempo is set twice: a looping score keeps one Q:");
            std::string tempo = Trim(line.substr(2));
            tempoLine = number;
            // "1/4=120" gives a = 1, b = 4 and perMinute = 120: 120 quarter notes a minute.
            auto equals = tempo.find('=');
            bool valid = equals != std::string::npos && ParseFraction(tempo.substr(0, equals), a, b);
            if (valid) {
                std::string count = Trim(tempo.substr(equals + 1));
                auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), perMinute);
                valid = error == std::errc() && end == count.data() + count.size() && perMinute > 0;
            }
            if (!valid) Fail(place, fmt::format("tempo \"{}\" is not a/b=N", tempo));
        } else if (!line.starts_with("%") &&
                   (line.find("[M:") != std::string::npos || line.find("[Q:") != std::string::npos)) {
            // A field inside a line of notes would change the length of the bars or beats midway,
            // and the formula below counts them all alike.
            if (barsLine) Fail(place, "a looping score keeps its metre and tempo throughout");
        }
    }
    // Without %%loop-bars the length stays 0, and CompileMusic trims the end instead of folding
    // it.
    if (!barsLine) return {};
    if (!metreLine) Fail({file, barsLine}, "a looping score needs its M:n/d");
    if (!tempoLine) Fail({file, barsLine}, "a looping score needs its Q:a/b=N");
    // Eight bars of 4/4 at 1/4=120 give 44100 × 8 × 4 × 60 × 4 = 338688000 over 4 × 1 × 120 = 480,
    // which is 705600 samples or 16 seconds.
    std::int64_t numerator = kSamplesPerSecond * bars * n * 60 * b;
    std::int64_t denominator = d * a * perMinute;
    // Adding half a denominator before the division rounds to the nearest sample. One bar of 3/4
    // at 1/4=110 is 31752000 / 440, about 72163.6, and gives 72164. All factors are positive, so
    // integer division acts as floor.
    return {(2 * numerator + denominator) / (2 * denominator), barsLine};
}

/// abc2midi reports a bad score on its output ("Error in line-char 7-10 : ...") and still exits with 0.
void CheckScoreErrors(const std::string& output, const std::string& file) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view marker = "Error in line-char ";
        if (!line.starts_with(marker)) continue;
        int number = std::atoi(line.c_str() + marker.size());
        auto colon = line.find(" : ");
        Fail({file, std::max(number, 1)}, colon == std::string::npos ? line : line.substr(colon + 3));
    }
}

// Runs a score through abc2midi, FluidSynth and SoX, each step writing a new file in the temporary
// folder. The header is read first, so a bad loop length fails before a tool starts.
void CompileMusic(const fs::path& source, const std::string& file, const fs::path& destination) {
    std::ifstream in(source, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    Score score = ReadScore(text, file);
    Place place{file, 1};

    TemporaryFolder folder;
    std::string midi = folder / "a.mid", synthesized = folder / "a.wav", tamed = folder / "b.wav";
    std::string folded = folder / "fold.wav", ogg = folder / "out.ogg";

    std::string output = Run({"abc2midi", source.string(), "-o", midi}, place);
    CheckScoreErrors(output, file);
    // The exit code proves nothing here, so a run without a reported error must still have left a
    // file.
    if (!fs::exists(midi)) Fail(place, "abc2midi wrote no tune: " + Complaint(output));
    Run({"fluidsynth", "-ni", "-q", "-O", "float", "-T", "wav", "-r", kSampleRate, "-g", kSynthGain, "-F", synthesized,
         kSoundFont, midi},
        place);
    // Tames the plucked attacks, so that music reaches its level without its peaks deciding it. The look-ahead
    // delays everything by 2 ms, which the fold carries round.
    Sox({synthesized, "-e", "floating-point", "-b", "32", tamed, "gain", "-n", "0", "compand", "0,0.05", "-12,-12,0,-8",
         "0", "-90", "0.002"},
        place);
    // A looping score needs its exact length, so its ring is folded. A jingle keeps its ring and
    // only loses the silence after it.
    if (score.loopSamples > 0) {
        FoldLoop(folder, tamed, score.loopSamples, folded, {file, score.loopLine});
    } else {
        // SoX's `silence` with these arguments trims from the start only, so the sound is turned
        // round, trimmed and turned back.
        Sox({tamed, "-e", "floating-point", "-b", "32", folded, "reverse", "silence", "1", "0.01", "-70d", "reverse"},
            place);
    }
    // Measured after the fold, because the ring added to the start can raise both peak and RMS.
    double gain = Gain(Measure(folded, place), kMusicRms, place);
    Sox({folded, "-C", kMusicQuality, ogg, "gain", GainText(gain)}, place);
    Publish(ogg, destination);
}

// ---- effects and voices ----

void CompileRecipe(const Recipe& recipe, const std::vector<Definition>& inherited, const fs::path& destination) {
    // Resolved before the temporary folder is made, so a malformed recipe fails without running a
    // tool.
    SoundRecipe sound = Resolve(recipe, inherited);
    // Every layer and the mix share one format, because SoX refuses to mix inputs of different
    // rates.
    const std::vector<std::string> format = {"-r", kSampleRate, "-c", "1", "-e", "floating-point", "-b", "32"};

    TemporaryFolder folder;
    std::vector<std::string> layers;
    for (std::size_t i = 0; i < sound.layers.size(); ++i) {
        auto& layer = sound.layers[i];
        layers.push_back(folder / fmt::format("layer{}.wav", i + 1));
        // "-n" is the null input: the layer's words begin with "synth", which makes the sound
        // itself. An error points at the layer's own line.
        Sox(Joined(Joined(Joined({"-n"}, format), {layers.back()}), layer.words), {recipe.file, layer.line});
    }
    std::vector<std::string> inputs;
    // SoX's -m needs at least two inputs, so a single layer is passed on as a plain input.
    if (layers.size() == 1) {
        inputs = layers;
    } else {
        inputs.push_back("-m");
        for (auto& layer : layers) inputs.insert(inputs.end(), {"-v", "1", layer});
    }
    std::string mixed = folder / "mix.wav";
    // mixLine is 0 without a `mix` piece, and the last layer's line stands in. back() is valid
    // because Resolve refuses a recipe without layers.
    Place mixPlace{recipe.file, sound.mixLine ? sound.mixLine : sound.layers.back().line};
    Sox(Joined(Joined(Joined(inputs, format), {mixed}), sound.mix), mixPlace);

    std::string last = mixed;
    if (sound.loopSeconds) {
        last = folder / "fold.wav";
        // Rounds to the nearest sample, as ReadScore does: 1.5 seconds are 66150 samples.
        auto length = static_cast<std::int64_t>(std::floor(44100.0 * *sound.loopSeconds + 0.5));
        FoldLoop(folder, mixed, length, last, {recipe.file, sound.loopLine});
    }
    Place place{recipe.file, recipe.line};
    // The level is added after the limits are applied and is never above 0, so it can only make
    // the sound quieter. A peak of -8 and an RMS of -20 give min(6, 8) = 6, and a level of -3
    // leaves 3 dB.
    double gain = Gain(Measure(last, place), kEffectRms, place) + sound.level;
    std::string ogg = folder / "out.ogg";
    Sox({last, "-r", kSampleRate, "-c", "1", "-C", kEffectQuality, ogg, "gain", GainText(gain)}, place);
    Publish(ogg, destination);
}

// ---- planning ----

std::string FolderOf(const std::string& relative) {
    // "Sound/ui/click.sox" gives "Sound/ui". A file directly in the content folder gives "", the
    // key under which Plan keeps that folder's definitions.
    auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string NameOf(const std::string& address) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole address is the name.
    return address.substr(address.rfind('/') + 1);
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 can be.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsDefinitions(const std::string& relative) {
    // The slash keeps a recipe such as "my_defs.sox" from being taken for a definitions file.
    return relative == kDefinitionsFile || EndsWith(relative, std::string("/") + kDefinitionsFile);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Used for both the catalogue entry and the path a job writes to, which must agree.
std::string OutputFile(const std::string& address) {
    return "files/" + address + ".ogg";
}

class SoundStep final : public ContentStep {
public:
    std::string Name() const override { return "sound"; }

    // Goes over the files twice: a recipe may inherit from several folders, so all definitions are
    // read before the first recipe is planned. Errors are gathered rather than thrown at once, so
    // one run reports them all.
    std::vector<Job> Plan(const BuildContext& context) override {
        std::vector<std::string> problems;
        std::map<std::string, std::vector<Definition>> definitions;  // by folder ("" for the content folder)
        for (auto& relative : context.files) {
            if (!IsDefinitions(relative)) continue;
            try {
                definitions[FolderOf(relative)] =
                    ReadDefinitions(ReadSourceLines(ReadText(context.source / relative)), relative);
            } catch (const BuildError& error) {
                problems.push_back(error.what());
            }
        }

        std::vector<Job> jobs;
        // Clip names must be unique across all folders and regardless of case, because only the
        // last part of the address is compared: "Sound/ui/Click" and "Sound/battle/click" clash.
        std::map<std::string, Place> names;  // lower case, where each was first given
        auto claim = [&](const std::string& address, const Place& place) {
            // emplace leaves an existing entry alone, so every later duplicate is reported against
            // the first use.
            auto [first, fresh] = names.emplace(Lower(NameOf(address)), place);
            if (!fresh)
                problems.push_back(fmt::format("{}:{}: the clip name \"{}\" is already used at {}:{}", place.file,
                                               place.line, NameOf(address), first->second.file, first->second.line));
        };

        for (auto& relative : context.files) {
            if (!relative.starts_with(kSoundFolder)) continue;
            try {
                if (EndsWith(relative, ".abc")) {
                    std::string address = AddressOf(relative, ".abc");
                    claim(address, {relative, 1});
                    jobs.push_back(MusicJob(context, relative, address));
                } else if (EndsWith(relative, ".sox") && !IsDefinitions(relative)) {
                    auto lines = ReadSourceLines(ReadText(context.source / relative));
                    std::vector<Recipe> recipes;
                    if (EndsWith(relative, kSheetExtension))
                        recipes = ReadSheet(lines, relative, FolderOf(relative));
                    else
                        recipes.push_back(ReadRecipe(std::move(lines), relative, AddressOf(relative, ".sox")));
                    for (auto& recipe : recipes) {
                        // The claim has to come first, since the next line moves the recipe away.
                        claim(recipe.address, {recipe.file, recipe.line});
                        jobs.push_back(RecipeJob(context, definitions, std::move(recipe)));
                    }
                }
            } catch (const BuildError& error) {
                problems.push_back(error.what());
            }
        }
        // Jobs planned beside a problem are dropped here, so recipes whose definitions failed to
        // load are never compiled.
        if (!problems.empty()) throw BuildError(fmt::format("{}", fmt::join(problems, "\n")));
        return jobs;
    }

private:
    static Job MusicJob(const BuildContext& context, const std::string& relative, const std::string& address) {
        Job job;
        job.name = relative;
        job.inputs = {context.source / relative};
        job.outputs = {{address, "audio", OutputFile(address)}};
        // Everything is captured by value, because the job runs after Plan has returned.
        job.run = [source = context.source / relative, relative, destination = context.output / OutputFile(address)] {
            CompileMusic(source, relative, destination);
        };
        return job;
    }

    /// The definitions in force for a recipe come from the `_defs.sox` of the content folder and of each folder down
    /// to the recipe's own, weakest first.
    static Job RecipeJob(const BuildContext& context, const std::map<std::string, std::vector<Definition>>& all,
                         Recipe recipe) {
        Job job;
        // A recipe with a file of its own is named by that file. One from a sheet adds its name:
        // "Sound/ui.sheet.sox [click]".
        job.name =
            recipe.file == recipe.address + ".sox" ? recipe.file : recipe.file + " [" + NameOf(recipe.address) + "]";
        std::vector<Definition> inherited;
        std::vector<std::string> folders = {""};
        // Cuts one folder at a time off the front. "Sound/ui/alarm" yields "", "Sound", "Sound/ui"
        // and "Sound/ui/alarm", and this order is what lets deeper definitions win.
        for (std::string folder = FolderOf(recipe.file), path; !folder.empty();) {
            auto slash = folder.find('/');
            path += (path.empty() ? "" : "/") + folder.substr(0, slash);
            folders.push_back(path);
            folder = slash == std::string::npos ? "" : folder.substr(slash + 1);
        }
        for (auto& folder : folders) {
            auto found = all.find(folder);
            if (found == all.end()) continue;
            inherited.insert(inherited.end(), found->second.begin(), found->second.end());
            // Each definitions file that is used counts as an input, since the sound depends on it
            // as much as on its recipe.
            job.inputs.push_back(context.source / (folder.empty() ? "" : folder + "/") / kDefinitionsFile);
        }
        job.inputs.push_back(context.source / recipe.file);
        job.outputs = {{recipe.address, "audio", OutputFile(recipe.address)}};
        // Captures are set up in order, so `recipe` is already moved from when `destination` is
        // built. The address is therefore taken from job.outputs, which was filled before.
        job.run = [recipe = std::move(recipe), inherited = std::move(inherited),
                   destination = context.output / OutputFile(job.outputs[0].address)] {
            CompileRecipe(recipe, inherited, destination);
        };
        return job;
    }
};

YK_CONTENT_STEP(SoundStep)

}  // namespace
}  // namespace yk::content
