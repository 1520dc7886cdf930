/*
 * Maps column enumerators to the header texts of the sheets through one table indexed by the
 * enumerator's value. The table and the enumeration must change together: an entry inserted or
 * dropped in only one of them shifts the text of the columns after it, and nothing here detects
 * that.
 */
#include "story/scenario/column_names.h"

#include <iterator>

namespace story {
namespace {

// In the order of the enumeration; the misspelt headers are the ones the sheets use.
constexpr std::string_view kNames[] = {
    "Tag",
    "Param1",
    "Param2",
    "CharacterName",
    "Pattern",
    "Pivot",
    "Scale",
    "FileName",
    "Streaming",
    "Version",
    "LayerName",
    "Type",
    "X",
    "Y",
    "Z",
    "Order",
    "Label",
    "Value",
    "Command",
    "Arg1",
    "Arg2",
    "Arg3",
    "Arg4",
    "Arg5",
    "Arg6",
    "WindowType",
    "PageCtrl",
    "Text",
    "Voice",
    "VoiceVersion",
    "LayerMask",
    "Title",
    "Thumbnail",
    "ThumbnailVersion",
    "ScenarioLabel",
    "NameText",
    "CgCategolly",
    "FileType",
    "Categolly",
    "IgnoreLoad",
    "Conditional",
    "Chapter",
    "RenderTexture",
    "RenderRect",
    "Animation",
    "EyeBlink",
    "LipSynch",
    "Interval",
    "IntervalMin",
    "IntervalMax",
    "Duration",
    "Name0",
    "Duration0",
    "ScaleVoiceVolume",
    "RandomDouble",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "Width",
    "Height",
    "BorderLeft",
    "BorderRight",
    "BorderTop",
    "BorderBottom",
    "PivotX",
    "PivotY",
    "AnchorX",
    "AnchorY",
    "Align",
    "FlipX",
    "FlipY",
    "IntroTime",
    "Volume",
    "WaitType",
    "SubFileName",
    "Icon",
    "IconRect",
    "IconSubFileName",
};

}  // namespace

// A value past the table gives an empty view, and so does a negative one, which the cast turns
// into a huge index. Value 0 gives "Tag" and 2 gives "Param2". The views point at string literals
// and stay valid for the whole run.
std::string_view AdvColumnNameExtentison::QuickToString(ColumnNames column) {
    const auto index = static_cast<std::size_t>(column);
    return index < std::size(kNames) ? kNames[index] : std::string_view();
}

}  // namespace story
