// Animation sheets: keyframe clips for story graphics, written as blocks of a "*name" row, a row of key times and
// one row per animated property. A clip here is a description that the animation player of the platform plays.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "story/scenario/setting_base.h"

namespace story {

enum class AnimationWrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

template <>
struct EnumTable<AnimationWrapMode> {
    static constexpr std::pair<std::string_view, AnimationWrapMode> entries[] = {
        {"Default", AnimationWrapMode::Default},   {"Once", AnimationWrapMode::Once},
        {"Clamp", AnimationWrapMode::Clamp},       {"Loop", AnimationWrapMode::Loop},
        {"PingPong", AnimationWrapMode::PingPong}, {"ClampForever", AnimationWrapMode::ClampForever},
    };
};

struct AnimationKey {
    float time;
    float value;
    friend bool operator==(const AnimationKey&, const AnimationKey&) = default;
};

/// A float property of a component of the animated object. An empty component type is a type that was not found.
struct AnimationCurve {
    std::string componentType;
    std::string property;
    std::vector<AnimationKey> keys;
};

/// At `time`, call `functionName` on the animated object with `argument`.
struct AnimationEvent {
    float time;
    std::string functionName;
    std::string argument;
};

struct AnimationClip {
    std::string name;
    AnimationWrapMode wrapMode = AnimationWrapMode::Default;
    bool legacy = true;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};

class AnimationData {
public:
    enum class PropertyTypes {
        Custom,
        X,
        Y,
        Z,
        Scale,
        ScaleX,
        ScaleY,
        ScaleZ,
        Angle,
        AngleX,
        AngleY,
        AngleZ,
        Alpha,
        Texture
    };

    /// Whether a component type of that name exists, for custom "Type.property" rows.
    using ComponentTypeLookup = std::function<bool(std::string_view typeName)>;

    static constexpr std::string_view TransformType = "Transform";
    static constexpr std::string_view EffectColorType = "EffectColor";
    static constexpr std::string_view ChangePatternEvent = "ChangePattern";

    /// Reads the block that starts at `rowIndex` and leaves `rowIndex` at the row after it.
    AnimationData(const StringGrid& grid, int& rowIndex, bool legacy, const ComponentTypeLookup& isComponentType);

    const AnimationClip& Clip() const { return _clip; }

private:
    void ReadPropertyRow(const StringGridRow& row, const std::vector<float>& times,
                         const ComponentTypeLookup& isComponentType);
    void AddCurve(PropertyTypes type, const std::vector<AnimationKey>& keys, const StringGridRow& row);

    AnimationClip _clip;
};

template <>
struct EnumTable<AnimationData::PropertyTypes> {
    using P = AnimationData::PropertyTypes;
    static constexpr std::pair<std::string_view, P> entries[] = {
        {"Custom", P::Custom}, {"X", P::X},
        {"Y", P::Y},           {"Z", P::Z},
        {"Scale", P::Scale},   {"ScaleX", P::ScaleX},
        {"ScaleY", P::ScaleY}, {"ScaleZ", P::ScaleZ},
        {"Angle", P::Angle},   {"AngleX", P::AngleX},
        {"AngleY", P::AngleY}, {"AngleZ", P::AngleZ},
        {"Alpha", P::Alpha},   {"Texture", P::Texture},
    };
};

class AnimationSetting : public SettingBase {
public:
    /// The first clip of that name, or none.
    const AnimationData* Find(std::string_view name) const;
    const std::vector<AnimationData>& DataList() const { return _dataList; }

    /// Names the component types that custom rows may animate; the platform installs it.
    void SetComponentTypeLookup(AnimationData::ComponentTypeLookup lookup) { _isComponentType = std::move(lookup); }

protected:
    void OnParseGrid(StringGrid& grid) override;

private:
    std::vector<AnimationData> _dataList;
    AnimationData::ComponentTypeLookup _isComponentType;
};

}  // namespace story
