// Animation sheets: keyframe clips for story graphics, written as blocks of a "*name" row, a row of key times and
// one row per animated property. Each block becomes a clip of the platform's animation, which an animator plays.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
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

    static constexpr std::string_view TransformType = "Transform";
    static constexpr std::string_view EffectColorType = "EffectColor";
    static constexpr std::string_view ChangePatternEvent = "ChangePattern";

    /// Reads the block that starts at `rowIndex` and leaves `rowIndex` at the row after it.
    AnimationData(const StringGrid& grid, int& rowIndex, bool legacy);

    /// Curves run straight from key to key; a custom row binds "Type.property", or the property alone when no
    /// component type has that name.
    const yk::anim::AnimationClip& Clip() const { return *_clip; }
    std::shared_ptr<const yk::anim::AnimationClip> SharedClip() const { return _clip; }
    bool Legacy() const { return _legacy; }

private:
    void ReadPropertyRow(const StringGridRow& row, const std::vector<float>& times);
    /// Pattern events of a "Texture" row: "ChangePattern" with the cell's text, at the cell's time.
    void AddEvent(const StringGridRow& row, const std::vector<float>& times);
    void AddCurve(PropertyTypes type, const std::vector<std::pair<float, float>>& keys, const StringGridRow& row);
    void Bind(std::string property, const std::vector<std::pair<float, float>>& keys);

    std::shared_ptr<yk::anim::AnimationClip> _clip = std::make_shared<yk::anim::AnimationClip>();
    bool _legacy = true;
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

protected:
    void OnParseGrid(StringGrid& grid) override;

private:
    std::vector<AnimationData> _dataList;
};

}  // namespace story
