/*
 * Turns a setting row into a drawable resource and picks which of a key's alternatives to show.
 * The constructor reads the cells once; the file path exists only after BootInit, which needs the
 * file type read before it. Main chooses among a list's entries by running their condition texts
 * through one evaluator shared by the whole program, so an evaluator has to be installed before
 * conditional entries can win. The file type alone then decides which component kind draws the
 * graphic.
 */
#include "story/scenario/graphic_info.h"

#include "platform/assets/template.h"
#include "platform/render/material.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/image_effects.h"
#include "story/scenario/setting_data_manager.h"

namespace story {
namespace {

// The owner is only an identity tag: it is compared in ClearCallbackExpression and never
// dereferenced.
struct Evaluator {
    const void* owner = nullptr;
    GraphicInfo::Expression expression;
};

Evaluator& CurrentEvaluator() {
    static Evaluator evaluator;
    return evaluator;
}

constexpr int kRenderRectCount = 4;
constexpr float kRenderTextureDepth = 1000;

}  // namespace

void RenderTextureSetting::Parse(const StringGridRow& row) {
    RenderTextureType = row.ParseCellOptional(ColumnNames::RenderTexture, RenderTextureTypes::None);
    if (RenderTextureType == RenderTextureTypes::None) return;
    const auto rect = row.ParseCellArray<float>(ColumnNames::RenderRect);
    if (rect.size() != kRenderRectCount) {
        LogError(row.ToErrorString("RenderRect needs four numbers: left, top, width, height"));
        return;
    }
    // The offset is the negated corner of the rectangle, at a fixed depth. The cell
    // "10,20,300,400" gives offset (-10, -20, 1000) and size (300, 400).
    RenderTextureOffset = {-rect[0], -rect[1], kRenderTextureDepth};
    RenderTextureSize = {rect[2], rect[3]};
}

// A null material is accepted: with the setting on and a shader present it yields a new material,
// otherwise null comes back. Reusing a material that already has the shader keeps repeated calls
// from making a new one each time.
std::shared_ptr<render::Material> RenderTextureSetting::GetRenderMaterialIfEnable(
    std::shared_ptr<render::Material> material) const {
    if (!EnableRenderTexture()) return material;
    auto shader = ShaderManager::RenderTexture();
    // Without a renderer there is no shader to draw with: the material stays.
    if (!shader || (material && material->GetShader() == shader)) return material;
    return std::make_shared<render::Material>(std::move(shader));
}

GraphicInfo::GraphicInfo(std::string_view dataType, int index, std::string key, std::shared_ptr<StringGridRow> row,
                         const SettingDictinoayItemBase* settingData)
    : _dataType(dataType), _index(index), _key(std::move(key)), _row(std::move(row)), _settingData(settingData) {
    // Read through the member, because the initialiser list has already moved the row parameter
    // away. The row must not be null.
    const StringGridRow& cells = *_row;
    // These two data types fix the file type themselves, so a FileType cell in their rows is not
    // read.
    if (_dataType == TypeParticle) {
        _fileType = FileTypeParticle;
    } else if (_dataType == TypeOtherObject) {
        _fileType = FileTypeOtherObject;
    } else {
        _fileType = cells.ParseCellOptional<std::string>(ColumnNames::FileType, "");
    }
    _fileName = cells.ParseCell<std::string>(ColumnNames::FileName);
    // A ParseError is logged and the remaining cells are still read. The pivot then keeps its
    // member value (0, 0), not the (0.5, 0.5) passed as the default.
    try {
        _pivot = ParserUtility::ParsePivotOptional(cells.Cell(ColumnNames::Pivot), {0.5f, 0.5f});
    } catch (const ParseError& error) {
        LogError(cells.ToErrorString(error.what()));
    }
    try {
        _scale = ParserUtility::ParseScale3DOptional(cells.Cell(ColumnNames::Scale), {1, 1, 1});
    } catch (const ParseError& error) {
        LogError(cells.ToErrorString(error.what()));
    }
    _position = {cells.ParseCellOptional(ColumnNames::X, 0.0f), cells.ParseCellOptional(ColumnNames::Y, 0.0f),
                 cells.ParseCellOptional(ColumnNames::Z, 0.0f)};
    _subFileName = cells.ParseCellOptional<std::string>(ColumnNames::SubFileName, "");
    _conditionalExpression = cells.ParseCellOptional<std::string>(ColumnNames::Conditional, "");
    _renderTextureSetting.Parse(cells);
}

bool GraphicInfo::CheckConditionalExpression() const {
    const auto& expression = CurrentEvaluator().expression;
    if (!expression) {
        LogError("GraphicInfo CallbackExpression is nul");
        return false;
    }
    return expression(_conditionalExpression);
}

// A custom answer wins over the table even for a built-in file type. A type with no case below,
// such as empty text or "2D", is drawn as a raw image.
GraphicComponentType GraphicInfo::GetComponentType() const {
    if (CallbackCreateCustom) {
        if (auto custom = CallbackCreateCustom(_fileType)) return *custom;
    }
    if (_fileType == FileTypeDicing) return GraphicComponentType::Of<GraphicObjectDicing>();
    if (_fileType == FileTypeAvatar) return GraphicComponentType::Of<GraphicObjectAvatar>();
    if (_fileType == FileType2DPrefab) return GraphicComponentType::Of<GraphicObject2DPrefab>();
    if (_fileType == FileType3D || _fileType == FileType3DPrefab)
        return GraphicComponentType::Of<GraphicObject3DPrefab>();
    if (_fileType == FileTypeVideo) return GraphicComponentType::Of<GraphicObjectVideo>();
    if (_fileType == FileTypeParticle) return GraphicComponentType::Of<GraphicObjectParticle>();
    if (_fileType == FileTypeCustom) return GraphicComponentType::Of<GraphicObjectCustom>();
    return GraphicComponentType::Of<GraphicObjectRawImage>();
}

bool GraphicInfo::IsCanvasComponentType() const {
    return GetComponentType().IsCanvas;
}

bool GraphicInfo::TryGetAdvGraphicObjectPrefab(std::shared_ptr<const yk::TemplateNode>& prefab) const {
    // Cleared first, so that each false return leaves the caller with none and not with an earlier
    // template.
    prefab.reset();
    if (_filePath.empty()) return false;
    const auto file = OrvLib::Modules::ExternalResources::AssetFileManager::GetFileCreateIfMissing(_filePath);
    if (!file || file->FileType() != OrvLib::Modules::ExternalResources::AssetFileTypes::EngineObject) return false;
    const auto& found = file->Template();
    const auto& graphicObject = yk::ComponentType::Of<GraphicObject>();
    // Types are compared by the address of their descriptor, and only the components of this one
    // node are searched.
    if (!found || std::ranges::none_of(found->components, [&](const auto& c) { return c.type == &graphicObject; }))
        return false;
    prefab = found;
    return true;
}

// The info must already be owned by a shared_ptr, as GraphicInfoList::Add makes it, because
// shared_from_this throws otherwise. Without a registry the path is still set, but nothing is
// registered.
void GraphicInfo::BootInit(const FileNameToPath& toPath, SettingDataManager& manager) {
    if (_fileName.empty()) return;
    _filePath = toPath(_fileName, _fileType);
    if (auto* registry = manager.FileRegistry()) registry->GetFileCreateIfMissing(_filePath, shared_from_this());
}

void GraphicInfo::SetCallbackExpression(const void* owner, Expression expression) {
    CurrentEvaluator() = {owner, std::move(expression)};
}

void GraphicInfo::ClearCallbackExpression(const void* owner) {
    // Only the current owner can clear. If A installs, then B installs, a late clear by A leaves
    // B's evaluator in place.
    if (CurrentEvaluator().owner == owner) CurrentEvaluator() = {};
}

void GraphicInfoList::Add(std::string_view dataType, std::shared_ptr<StringGridRow> row,
                          const SettingDictinoayItemBase* settingData) {
    // The index is the list size before the push, so entries are numbered 0, 1, 2 in the order
    // added.
    _infoList.push_back(
        std::make_shared<GraphicInfo>(dataType, static_cast<int>(_infoList.size()), _key, std::move(row), settingData));
}

void GraphicInfoList::BootInit(const GraphicInfo::FileNameToPath& toPath, SettingDataManager& manager) {
    for (const auto& info : _infoList) info->BootInit(toPath, manager);
}

std::shared_ptr<GraphicInfo> GraphicInfoList::Main() const {
    if (_infoList.empty()) return nullptr;
    // A lone entry is returned without evaluating its condition, even if that condition would be
    // false.
    if (_infoList.size() == 1) return _infoList.front();
    // Conditions are tried before the fallback, whatever the order. With entries [false condition,
    // no condition, true condition] the third is returned, not the second.
    for (const auto& info : _infoList) {
        if (!info->ConditionalExpression().empty() && info->CheckConditionalExpression()) return info;
    }
    for (const auto& info : _infoList) {
        if (info->ConditionalExpression().empty()) return info;
    }
    return nullptr;
}

bool GraphicInfoList::IsDefaultFileType() const {
    return std::ranges::all_of(_infoList, [](const auto& info) { return info->FileType().empty(); });
}

}  // namespace story
