#include "story/scenario/animation_setting.h"

#include "story/presentation/lib/error_msg.h"

namespace story {
namespace {

using PropertyTypes = AnimationData::PropertyTypes;

bool StartsBlock(const StringGridRow& row) {
    return !row.IsEmptyCell(0) && row.Strings()[0].starts_with('*');
}

}  // namespace

AnimationData::AnimationData(const StringGrid& grid, int& rowIndex, bool legacy,
                             const ComponentTypeLookup& isComponentType) {
    const auto& rows = grid.Rows();
    const StringGridRow& header = *rows.at(rowIndex++);
    _clip.legacy = legacy;
    _clip.name = header.Strings().at(0).substr(1);
    _clip.wrapMode = header.ParseCellOptional(1, AnimationWrapMode::Default);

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
            time = 0;
        }
        times.push_back(time);
    }

    for (; rowIndex < static_cast<int>(rows.size()); ++rowIndex) {
        const StringGridRow& row = *rows[rowIndex];
        if (row.IsEmptyOrCommantOut()) continue;
        if (StartsBlock(row)) break;
        ReadPropertyRow(row, times, isComponentType);
    }
}

void AnimationData::ReadPropertyRow(const StringGridRow& row, const std::vector<float>& times,
                                    const ComponentTypeLookup& isComponentType) {
    if (row.IsEmptyCell(0)) {
        LogError(row.ToErrorString("The property name is empty"));
        return;
    }
    for (int c = static_cast<int>(times.size()) + 1; c < row.Length(); ++c) {
        if (!row.IsEmptyCell(c)) {
            LogError(row.ToErrorString("More values than the time row has times"));
            return;
        }
    }
    const std::string& name = row.Strings()[0];
    const auto type = ParseEnum<PropertyTypes>(name);
    if (type == PropertyTypes::Texture) {
        for (int c = 1; c < row.Length(); ++c) {
            if (!row.IsEmptyCell(c))
                _clip.events.push_back({times[c - 1], std::string(ChangePatternEvent), row.Strings()[c]});
        }
        return;
    }

    std::vector<AnimationKey> keys;
    for (int c = 1; c < row.Length(); ++c) {
        float value = 0;
        if (!row.IsEmptyCell(c) && StringGridRow::TryParse(row.Strings()[c], value))
            keys.push_back({times[c - 1], value});
    }
    if (type) {
        AddCurve(*type, keys, row);
        return;
    }

    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        LogError(row.ToErrorString(name + " is neither a property type nor Type.property"));
        return;
    }
    std::string typeName = name.substr(0, dot);
    if (!isComponentType || !isComponentType(typeName)) {
        LogError(typeName + "is not class name");
        typeName.clear();
    }
    if (!keys.empty()) _clip.curves.push_back({std::move(typeName), name.substr(dot + 1), std::move(keys)});
}

void AnimationData::AddCurve(PropertyTypes type, const std::vector<AnimationKey>& keys, const StringGridRow& row) {
    const auto bind = [&](std::string_view component, std::string_view property) {
        _clip.curves.push_back({std::string(component), std::string(property), keys});
    };
    const auto transform = [&](std::string_view property) { bind(TransformType, property); };
    if (type == PropertyTypes::Custom || type == PropertyTypes::Texture) {
        LogError(row.ToErrorString(LocalizeErrorMsg::LocalizeText(ErrorMsg::UnknownType)));
        return;
    }
    if (keys.empty()) return;
    switch (type) {
        case PropertyTypes::X: transform("localPosition.x"); break;
        case PropertyTypes::Y: transform("localPosition.y"); break;
        case PropertyTypes::Z: transform("localPosition.z"); break;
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
        case PropertyTypes::Alpha: bind(EffectColorType, "animationColor.a"); break;
        default:
            // A number that names no property.
            LogError(row.ToErrorString(LocalizeErrorMsg::LocalizeText(ErrorMsg::UnknownType)));
            break;
    }
}

void AnimationSetting::OnParseGrid(StringGrid& grid) {
    const auto& rows = grid.Rows();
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
        _dataList.emplace_back(grid, index, true, _isComponentType);
    }
}

const AnimationData* AnimationSetting::Find(std::string_view name) const {
    const auto found = std::ranges::find_if(_dataList, [name](const auto& data) { return data.Clip().name == name; });
    return found == _dataList.end() ? nullptr : &*found;
}

}  // namespace story
