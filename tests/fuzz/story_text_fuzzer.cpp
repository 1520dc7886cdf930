// Story text as authors write it: a sheet, the markup of a line and an expression. Each gives a result or an error
// message, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "story/presentation/lib/expression_parser.h"
#include "story/presentation/lib/story_log.h"
#include "story/presentation/lib/text_parser.h"
#include "story/presentation/lib/unicode.h"
#include "story/scenario/sheet_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What a text reports about itself is expected, and writing it out would take most of the run's time.
    static const bool quiet = (story::SetStoryLogSink([](story::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)story::ParseSheetText("Fuzz.tsv", text);

    story::TextParser markup(story::ToUtf16(text), false);
    (void)markup.NoneMetaString();

    const auto get = [](std::string_view name) -> std::optional<story::ExpressionValue> {
        if (name == "a") return story::ExpressionValue(std::int32_t{3});
        if (name == "f") return story::ExpressionValue(0.5f);
        if (name == "s") return story::ExpressionValue(std::string("灯"));
        if (name == "b") return story::ExpressionValue(true);
        return std::nullopt;
    };
    const auto set = [](std::string_view name, const story::ExpressionValue&) { return name == "a" || name == "s"; };
    story::ExpressionParser expression{std::string(text), get, set};
    (void)expression.CalcExp(get, set);
    return 0;
}
