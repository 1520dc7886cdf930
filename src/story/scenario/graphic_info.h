// The drawable resource of a setting row: the file to load, how to draw it (kind, position, scale, pivot,
// render-texture options) and an optional condition; and a key's list of alternative graphics.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/objects/type.h"
#include "story/scenario/setting_base.h"

namespace render {
class Material;
}
namespace yk {
struct TemplateNode;
}

namespace story {

class GraphicBase;
class GraphicObjectCanvasBase;

enum class RenderTextureTypes { None, Image, DefaultShader, Cusotm };

template <>
struct EnumTable<RenderTextureTypes> {
    static constexpr std::pair<std::string_view, RenderTextureTypes> entries[] = {
        {"None", RenderTextureTypes::None},
        {"Image", RenderTextureTypes::Image},
        {"DefaultShader", RenderTextureTypes::DefaultShader},
        {"Cusotm", RenderTextureTypes::Cusotm},
    };
};

/// A component kind that a graphic's object carries, and what it can do there.
struct GraphicComponentType {
    const yk::ComponentType* Type = nullptr;
    /// It draws into its layer's canvas.
    bool IsCanvas = false;
    /// It offers the graphic operations, so that a row of its kind can be drawn.
    bool IsGraphic = false;

    template <class T>
    static GraphicComponentType Of() {
        return {&yk::ComponentType::Of<T>(), std::is_base_of_v<GraphicObjectCanvasBase, T>,
                std::is_base_of_v<GraphicBase, T>};
    }
    bool operator==(const GraphicComponentType& other) const { return Type == other.Type; }
};

struct RenderTextureSetting {
    RenderTextureTypes RenderTextureType = RenderTextureTypes::None;
    glm::vec2 RenderTextureSize{0, 0};
    glm::vec3 RenderTextureOffset{0, 0, 0};

    /// Reads `RenderTexture` and, unless it is None, the `RenderRect` "left,top,width,height".
    void Parse(const StringGridRow& row);
    bool EnableRenderTexture() const { return RenderTextureType != RenderTextureTypes::None; }
    /// The material to draw with: the given one unless the setting is on and the material does not already use
    /// the render-texture shader, in which case a new material with that shader.
    std::shared_ptr<render::Material> GetRenderMaterialIfEnable(std::shared_ptr<render::Material> material) const;
};

class GraphicInfo : public IAssetFileSettingData, public std::enable_shared_from_this<GraphicInfo> {
public:
    static constexpr std::string_view FileType2D = "2D";
    static constexpr std::string_view FileTypeAvatar = "Avatar";
    static constexpr std::string_view FileTypeDicing = "Dicing";
    static constexpr std::string_view FileTypeVideo = "Video";
    static constexpr std::string_view FileType2DPrefab = "2DPrefab";
    static constexpr std::string_view FileTypeParticle = "Particle";
    static constexpr std::string_view FileTypeOtherObject = "OtherObject";
    static constexpr std::string_view FileType3D = "3D";
    static constexpr std::string_view FileType3DPrefab = "3DPrefab";
    static constexpr std::string_view FileTypeCustom = "Custom";

    static constexpr std::string_view TypeCharacter = "Character";
    static constexpr std::string_view TypeTexture = "Texture";
    static constexpr std::string_view TypeParticle = "Particle";
    static constexpr std::string_view TypeOtherObject = "Object";
    static constexpr std::string_view TypeCapture = "Capture";
    static constexpr std::string_view TypeVideo = "Video";

    /// Evaluates a condition text; the engine installs the scenario parameters' evaluation.
    using Expression = std::function<bool(std::string_view condition)>;
    /// The path of a file name for a file type.
    using FileNameToPath = std::function<std::string(std::string_view fileName, std::string_view fileType)>;
    /// Names the component kind of a file type ahead of the built-in table; none leaves it to the table.
    using CreateCustom = std::function<std::optional<GraphicComponentType>(std::string_view fileType)>;

    /// Unset in the game: every file type goes by the table.
    static inline CreateCustom CallbackCreateCustom;

    GraphicInfo(std::string_view dataType, int index, std::string key, std::shared_ptr<StringGridRow> row,
                const SettingDictinoayItemBase* settingData);

    const std::string& DataType() const { return _dataType; }
    int Index() const { return _index; }
    const std::string& Key() const { return _key; }
    const StringGridRow* RowData() const override { return _row.get(); }
    const SettingDictinoayItemBase* SettingData() const { return _settingData; }
    const std::string& FileName() const { return _fileName; }
    const std::string& SubFileName() const { return _subFileName; }
    const std::string& FileType() const { return _fileType; }
    const std::string& ConditionalExpression() const { return _conditionalExpression; }
    glm::vec3 Position() const { return _position; }
    glm::vec3 Scale() const { return _scale; }
    glm::vec2 Pivot() const { return _pivot; }
    const RenderTextureSetting& GetRenderTextureSetting() const { return _renderTextureSetting; }
    /// The file's path once booted; empty for a graphic without a file name.
    const std::string& FilePath() const { return _filePath; }

    /// The condition through the installed evaluator; false (logged) when none is installed.
    bool CheckConditionalExpression() const;
    GraphicComponentType GetComponentType() const;
    bool IsCanvasComponentType() const;
    /// The file's template, when it is one whose root carries a graphic object; false and none otherwise.
    bool TryGetAdvGraphicObjectPrefab(std::shared_ptr<const yk::TemplateNode>& prefab) const;
    /// Works out the file's path and registers the file with the manager's file registry, this row attached.
    void BootInit(const FileNameToPath& toPath, SettingDataManager& manager);

    static void SetCallbackExpression(const void* owner, Expression expression);
    static void ClearCallbackExpression(const void* owner);

private:
    std::string _dataType;
    int _index;
    std::string _key;
    std::shared_ptr<StringGridRow> _row;
    const SettingDictinoayItemBase* _settingData;
    std::string _fileType;
    std::string _fileName;
    std::string _subFileName;
    std::string _conditionalExpression;
    glm::vec3 _position{0, 0, 0};
    glm::vec3 _scale{0, 0, 0};
    glm::vec2 _pivot{0, 0};
    RenderTextureSetting _renderTextureSetting;
    std::string _filePath;
};

/// The alternatives of one key; the one shown follows the current parameter values.
class GraphicInfoList {
public:
    explicit GraphicInfoList(std::string key) : _key(std::move(key)) {}

    const std::string& Key() const { return _key; }
    const std::vector<std::shared_ptr<GraphicInfo>>& InfoList() const { return _infoList; }
    void Add(std::string_view dataType, std::shared_ptr<StringGridRow> row,
             const SettingDictinoayItemBase* settingData);
    void BootInit(const GraphicInfo::FileNameToPath& toPath, SettingDataManager& manager);
    /// The only entry; else the first whose condition holds; else the first without a condition; else none.
    std::shared_ptr<GraphicInfo> Main() const;
    /// No entry names a file type.
    bool IsDefaultFileType() const;

private:
    std::string _key;
    std::vector<std::shared_ptr<GraphicInfo>> _infoList;
};

}  // namespace story
