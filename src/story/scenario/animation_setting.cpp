/*
 * Turns a sheet of animation rows into clips that are looked up by name. The setting walks the
 * grid and builds one data object per block; its constructor advances the shared row index past
 * the block, so the walk resumes at the next one. Within a block the first row gives name and wrap
 * mode, the second the times, and the rest one property each, whose cells pair with the times by
 * column. Numeric rows become straight-line curves and texture rows become events; the clip's
 * length is worked out last.
 */
#include "story/scenario/animation_setting.h"

#include <algorithm>

#include "platform/objects/type.h"
#include "story/presentation/lib/error_msg.h"

namespace story {
namespace {

using PropertyTypes = AnimationData::PropertyTypes;

bool StartsBlock(const StringGridRow& row) {
    return !row.IsEmptyCell(0) && row.Strings()[0].starts_with('*');
}

yk::anim::WrapMode ToWrapMode(AnimationWrapMode mode) {
    switch (mode) {
        case AnimationWrapMode::Once: return yk::anim::WrapMode::Once;
        case AnimationWrapMode::Loop: return yk::anim::WrapMode::Loop;
        case AnimationWrapMode::PingPong: return yk::anim::WrapMode::PingPong;
        case AnimationWrapMode::ClampForever: return yk::anim::WrapMode::ClampForever;
        // Default and a number that names no mode both end at the return below.
        case AnimationWrapMode::Default: break;
    }
    return yk::anim::WrapMode::Default;
}

/// A curve that runs straight from key to key: each key's tangents are the slopes of the spans beside it.
yk::anim::AnimationCurve Linear(const std::vector<std::pair<float, float>>& keys) {
    const auto slope = [&](std::size_t from) {
        const float span = keys[from + 1].first - keys[from].first;
        // Keys at one time, or times that run backwards, give slope 0, which avoids a division by
        // zero. For keys (0, 0), (2, 10), (3, 10) the slopes are 5 and 0, so the middle key enters
        // at 5 and leaves at 0.
        return span > 0 ? (keys[from + 1].second - keys[from].second) / span : 0.0f;
    };
    std::vector<yk::anim::CurveKey> curve;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float in = i > 0 ? slope(i - 1) : 0.0f;
        const float out = i + 1 < keys.size() ? slope(i) : 0.0f;
        curve.push_back({keys[i].first, keys[i].second, in, out});
    }
    return yk::anim::AnimationCurve(std::move(curve));
}

/// The length of a clip: its last key or event.
float EndOf(const yk::anim::AnimationClip& clip) {
    float end = 0;
    for (const auto& curve : clip.curves) end = std::max(end, curve.curve.Duration());
    for (const auto& event : clip.events) end = std::max(end, event.time);
    return end;
}

}  // namespace

AnimationData::AnimationData(const StringGrid& grid, int& rowIndex, bool legacy) : _legacy(legacy) {
    const auto& rows = grid.Rows();
    const StringGridRow& header = *rows.at(rowIndex++);
    _clip->name = header.Strings().at(0).substr(1);
    _clip->wrap = ToWrapMode(header.ParseCellOptional(1, AnimationWrapMode::Default));

    // A clip without a time row keeps its name and wrap mode but gets no curves or events; the
    // index is already past the header, so the caller's walk ends.
    if (rowIndex >= static_cast<int>(rows.size())) {
        LogError(header.ToErrorString("TimeTbl is missing: the clip ends the sheet"));
        return;
    }
    const StringGridRow& timeRow = *rows.at(rowIndex++);
    std::vector<float> times;
    for (int c = 1; c < timeRow.Length(); ++c) {
        float time = 0;
        if (!StringGridRow::TryParse(timeRow.Strings()[c], time)) {
            LogError(timeRow.ToErrorString("TimeTbl pase error"));
            // A bad time still takes its place as 0, since leaving it out would shift every later
            // column to the wrong time.
            time = 0;
        }
        times.push_back(time);
    }
    // Clips that are not legacy carry a curve over their whole time; the game makes none.
    if (!_legacy && !times.empty()) Bind("", {{times.front(), 0.0f}, {times.back(), 1.0f}});

    for (; rowIndex < static_cast<int>(rows.size()); ++rowIndex) {
        const StringGridRow& row = *rows[rowIndex];
        if (row.IsEmptyOrCommantOut()) continue;
        // Left without advancing, so that the caller finds the next block's first row.
        if (StartsBlock(row)) break;
        ReadPropertyRow(row, times);
    }
    // Events by time, those of one time in sheet order.
    for (std::size_t i = 1; i < _clip->events.size(); ++i)
        for (std::size_t j = i; j > 0 && _clip->events[j].time < _clip->events[j - 1].time; --j)
            std::swap(_clip->events[j], _clip->events[j - 1]);
    _clip->length = EndOf(*_clip);
}

void AnimationData::ReadPropertyRow(const StringGridRow& row, const std::vector<float>& times) {
    if (row.IsEmptyCell(0)) {
        LogError(row.ToErrorString("The property name is empty"));
        return;
    }
    // Three times fill columns 1 to 3, so column 4 is the first that must be empty. This check
    // keeps times[c - 1] in range in the loop below and in AddEvent; one extra value drops the
    // whole row.
    for (int c = static_cast<int>(times.size()) + 1; c < row.Length(); ++c) {
        if (!row.IsEmptyCell(c)) {
            LogError(row.ToErrorString("More values than the time row has times"));
            return;
        }
    }
    const std::string& name = row.Strings()[0];
    const auto type = ParseEnum<PropertyTypes>(name);
    // Handled before the cells are read as numbers, because here they are passed on as text.
    if (type == PropertyTypes::Texture) {
        AddEvent(row, times);
        return;
    }

    std::vector<std::pair<float, float>> keys;
    // A cell that is empty or no number sets no key, and the curve runs straight over the gap:
    // times 0, 1, 2 with cells 5, empty, 9 give keys (0, 5) and (2, 9), which pass 7 at time 1.
    for (int c = 1; c < row.Length(); ++c) {
        float value = 0;
        if (!row.IsEmptyCell(c) && StringGridRow::TryParse(row.Strings()[c], value))
            keys.emplace_back(times[c - 1], value);
    }
    if (type) {
        AddCurve(*type, keys, row);
        return;
    }

    // The last dot divides, so the type part may hold dots itself: "A.B.c" gives type "A.B" and
    // property "c".
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        LogError(row.ToErrorString(name + " is neither a property type nor Type.property"));
        return;
    }
    const std::string typeName = name.substr(0, dot);
    std::string property = name.substr(dot + 1);
    // Qualified names ("story::Mosaic") and the short ones that a single type has ("Mosaic") both name a type.
    if (yk::ComponentType::Find(typeName))
        property = typeName + "." + property;
    else
        LogError(typeName + "is not class name");
    if (!keys.empty()) Bind(std::move(property), keys);
}

void AnimationData::AddEvent(const StringGridRow& row, const std::vector<float>& times) {
    for (int c = 1; c < row.Length(); ++c) {
        if (!row.IsEmptyCell(c))
            _clip->events.push_back(
                {times[c - 1], std::string(ChangePatternEvent), yk::Data::String(row.Strings()[c])});
    }
}

void AnimationData::Bind(std::string property, const std::vector<std::pair<float, float>>& keys) {
    _clip->curves.push_back({{.path = "", .property = std::move(property)}, Linear(keys)});
}

void AnimationData::AddCurve(PropertyTypes type, const std::vector<std::pair<float, float>>& keys,
                             const StringGridRow& row) {
    const auto transform = [&](std::string_view property) { Bind(std::string(property), keys); };
    // Tested before the empty keys, so that a type with no curve is reported even in a row without
    // values.
    if (type == PropertyTypes::Custom || type == PropertyTypes::Texture) {
        LogError(row.ToErrorString(LocalizeErrorMsg::LocalizeText(ErrorMsg::UnknownType)));
        return;
    }
    if (keys.empty()) return;
    switch (type) {
        case PropertyTypes::X: transform("localPosition.x"); break;
        case PropertyTypes::Y: transform("localPosition.y"); break;
        case PropertyTypes::Z: transform("localPosition.z"); break;
        // One row drives all three axes with the same keys.
        case PropertyTypes::Scale:
            transform("localScale.x");
            transform("localScale.y");
            transform("localScale.z");
            break;
        case PropertyTypes::ScaleX: transform("localScale.x"); break;
        case PropertyTypes::ScaleY: transform("localScale.y"); break;
        case PropertyTypes::ScaleZ: transform("localScale.z"); break;
        case PropertyTypes::Angle:
        case PropertyTypes::AngleZ: transform("localEulerAngles.z"); break;
        case PropertyTypes::AngleX: transform("localEulerAngles.x"); break;
        case PropertyTypes::AngleY: transform("localEulerAngles.y"); break;
        // The one case that targets a component's colour instead of the transform.
        case PropertyTypes::Alpha: Bind(std::string(EffectColorType) + ".animationColor.a", keys); break;
        default:
            // A number that names no property.
            LogError(row.ToErrorString(LocalizeErrorMsg::LocalizeText(ErrorMsg::UnknownType)));
            break;
    }
}

void AnimationSetting::OnParseGrid(StringGrid& grid) {
    const auto& rows = grid.Rows();
    // No step in the loop head: a skipped row moves the index by one, a clip's constructor by its
    // whole block. With a block in rows 0 to 3 the next turn begins at 4.
    for (int index = 0; index < static_cast<int>(rows.size());) {
        const StringGridRow& row = *rows[index];
        if (row.IsEmpty()) {
            ++index;
            continue;
        }
        if (row.IsEmptyCell(0)) {
            LogError(row.ToErrorString("A clip starts with \"*\" and its name"));
            ++index;
            continue;
        }
        _dataList.emplace_back(grid, index, true);
    }
}

const AnimationData* AnimationSetting::Find(std::string_view name) const {
    // When two clips share a name the first in the sheet is found. The pointer refers into the
    // setting's own list, so the caller must not free it.
    const auto found = std::ranges::find_if(_dataList, [name](const auto& data) { return data.Clip().name == name; });
    return found == _dataList.end() ? nullptr : &*found;
}

}  // namespace story
