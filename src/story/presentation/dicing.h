// Diced textures: pictures that differ in a few places (a face, an arm) stored as one atlas of square blocks, each
// distinct block once, and redrawn as a grid of quads that point into the atlas. A diced texture is a data file
// that names its atlas and lists its patterns and blocks; `DicingImage` draws one pattern of it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/data.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace yk {
struct DataAsset;
}

namespace story {

/// One pattern: a source picture cut into `xblock` x `yblock` blocks, row 0 at the bottom.
struct DicingSourceData {
    std::string textureName;
    std::string guid;
    std::int64_t lastUpdate = 0;
    int width = 0;
    int height = 0;
    int xblock = 0;
    int yblock = 0;
    /// The block at column bx, row by is at bx + by * xblock.
    std::vector<std::uint16_t> blockIds;
};

/// One distinct block: its rectangle in the atlas in pixels (origin at the bottom left) and a mask of its pixels
/// that are not transparent, gzip-compressed, one bit a pixel from the least significant bit.
struct DicingBlockData {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> alphaMap;
    std::uint16_t blockId = 0;

    /// Whether the pixel of the block is not transparent; false without a mask.
    bool HasAlpha(int px, int py) const;

private:
    mutable std::optional<std::vector<std::uint8_t>> decompressedAlphaMap;
};

class DicingTexture {
public:
    static constexpr const char* PixelHashFormat = "{0}-{1}";

    int BlockSize() const { return _blockSize; }
    int Padding() const { return _padding; }
    bool HasAlphaMap() const { return _hasAlphaMap; }
    const std::shared_ptr<render::Texture>& Texture() const { return _texture; }

    const DicingSourceData* GetDicingSource(const std::string& pattern) const;
    const DicingBlockData* GetBlockData(const std::string& pattern, int bx, int by) const;
    const std::vector<DicingSourceData>& GetAllDicingSource() const { return _sourceData; }
    /// Replaces everything and drops the lookup tables.
    void Set(std::shared_ptr<render::Texture> texture, int blockSize, int padding,
             std::vector<DicingSourceData> sources, std::vector<DicingBlockData> blocks, bool hasAlphaMap);
    void Build() const;

    /// The diced texture of a data file (`texture`, `blockSize`, `padding`, `hasAlphaMap`, `sources`, `blocks`),
    /// made once for as long as the file is held. Throws std::runtime_error on a malformed file.
    static std::shared_ptr<DicingTexture> FromAsset(const std::shared_ptr<const yk::DataAsset>& asset);
    static std::shared_ptr<DicingTexture> FromData(const yk::Data& data);

private:
    int _blockSize = 32;
    int _padding = 2;
    bool _hasAlphaMap = false;
    std::vector<DicingSourceData> _sourceData;
    std::vector<DicingBlockData> _blockData;
    std::shared_ptr<render::Texture> _texture;
    mutable std::optional<std::map<std::string, std::map<std::string, std::uint16_t>>> _pixelIdDictionary;
    mutable std::optional<std::map<std::uint16_t, const DicingBlockData*>> _blockByPixelId;
};

/// Draws one pattern of a diced texture as a grid of quads; cross-fades to another pattern of the same size by
/// drawing the blocks that differ over it with a falling alpha.
class DicingImage : public yk::ui::Graphic {
public:
    struct BlockInfo {
        glm::vec4 Rect;  // x, y, width, height in local space
        const DicingBlockData* BlockData;
    };

    const std::shared_ptr<story::DicingTexture>& GetDicingTexture() const { return _dicingTexture; }
    void SetDicingTexture(std::shared_ptr<story::DicingTexture> texture);
    /// The drawn pattern's name, or none.
    std::optional<std::string> PatternName() const;
    void SetPatternName(const std::optional<std::string>& name);
    const DicingSourceData* Current() const { return _sourceTexture; }
    const DicingSourceData* GetPatternData(const std::string& name) const;
    std::vector<std::string> GetAllPatternName() const;
    void SetNativeSize();

    bool CrossFade() const { return _crossFade; }
    void SetCrossFade(bool value) { _crossFade = value; }
    float CrossFadeTime() const { return _crossFadeTime; }
    void SetCrossFadeTime(float value) { _crossFadeTime = value; }
    bool IsCrossFading() const { return _crossFadeTextureName.has_value(); }
    void StopCrossFade();

    const std::vector<BlockInfo>& BlockInfos() const { return _blockInfos; }
    /// The local point when it lies on a pixel of a drawn block that is not transparent.
    std::optional<glm::vec2> GetHitPosition(glm::vec2 local) const;

    const render::Texture* MainTexture() const override;
    bool IsRaycastLocationValid(glm::vec2 local) const override { return GetHitPosition(local).has_value(); }

protected:
    void PopulateMesh(yk::ui::UiMesh& mesh) override;

private:
    yk::Routine CrossFadeRoutine(float time);

    std::shared_ptr<story::DicingTexture> _dicingTexture;
    bool _crossFade = false;
    float _crossFadeTime = 0.2f;
    const DicingSourceData* _sourceTexture = nullptr;
    std::optional<std::string> _currentTextureName;
    std::optional<std::string> _crossFadeTextureName;
    render::Color _crossFadeColor{0, 0, 0, 0};
    yk::RoutineHandle _fadeDisposable;
    std::vector<BlockInfo> _blockInfos;
};

}  // namespace story
