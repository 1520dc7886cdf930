// The common ground of the setting tables: the interface every table offers, the record base, and the record table
// that keeps the first row of each key.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/asset_file.h"
#include "story/presentation/lib/parser_utility.h"
#include "story/scenario/string_grid.h"

namespace story {

class SettingDataManager;

/// What a loadable file knows of the row that named it.
class IAssetFileSettingData : public virtual OrvLib::Modules::ExternalResources::IAssetFileSettingData {
public:
    virtual const StringGridRow* RowData() const = 0;
    std::string_view CellText(std::string_view column) const override {
        const StringGridRow* row = RowData();
        return row ? row->Cell(column) : std::string_view();
    }
};

/// A sound file's row also gives its intro time (seconds) and volume.
class IAssetFileSoundSettingData : public IAssetFileSettingData,
                                   public OrvLib::Modules::ExternalResources::IAssetFileSoundSettingData {};

/// Where setting tables register the files that their rows name; the scene's asset file manager implements it.
class IStoryFileRegistry {
public:
    virtual ~IStoryFileRegistry() = default;
    /// Makes the file for the path known, with the row object that named it.
    virtual void GetFileCreateIfMissing(const std::string& path,
                                        std::shared_ptr<const IAssetFileSettingData> setting) = 0;
    virtual void Download(const std::string& path) = 0;
};

class ISetting {
public:
    virtual ~ISetting() = default;
    virtual const std::vector<std::shared_ptr<StringGrid>>& GridList() const = 0;
    /// Keeps the sheet, links it and reads its rows.
    virtual void ParseGrid(std::shared_ptr<StringGrid> grid) = 0;
    virtual void BootInit(SettingDataManager& manager) = 0;
    virtual void DownloadAll(SettingDataManager& manager) = 0;
};

class SettingBase : public ISetting {
public:
    const std::vector<std::shared_ptr<StringGrid>>& GridList() const override { return _gridList; }
    void ParseGrid(std::shared_ptr<StringGrid> grid) override;
    void BootInit(SettingDataManager&) override {}
    void DownloadAll(SettingDataManager&) override {}

protected:
    virtual void OnParseGrid(StringGrid& grid) = 0;

private:
    std::vector<std::shared_ptr<StringGrid>> _gridList;
};

/// One record of a setting table and the row it came from.
class SettingDictinoayItemBase {
public:
    virtual ~SettingDictinoayItemBase() = default;

    const std::string& Key() const { return _key; }
    void InitKey(std::string key) { _key = std::move(key); }
    const std::shared_ptr<StringGridRow>& RowData() const { return _rowData; }
    void SetRowData(std::shared_ptr<StringGridRow> row) { _rowData = std::move(row); }
    bool InitFromStringGridRowMain(const std::shared_ptr<StringGridRow>& row) {
        _rowData = row;
        return InitFromStringGridRow(*row);
    }

protected:
    /// False: the row makes no record (the record says why).
    virtual bool InitFromStringGridRow(const StringGridRow& row) = 0;

private:
    std::string _key;
    std::shared_ptr<StringGridRow> _rowData;
};

/// A table of one record per key, in sheet order; the first row of a key wins.
template <class T>
class SettingDataDictinoayBase : public SettingBase {
public:
    const std::vector<std::shared_ptr<T>>& List() const { return _list; }
    const std::unordered_map<std::string, std::shared_ptr<T>>& Dictionary() const { return _dictionary; }

    std::shared_ptr<T> FindData(std::string_view key) const {
        const auto found = _dictionary.find(std::string(key));
        return found == _dictionary.end() ? nullptr : found->second;
    }

    void AddData(std::shared_ptr<T> record) {
        _dictionary.emplace(record->Key(), record);
        _list.push_back(std::move(record));
    }

protected:
    void OnParseGrid(StringGrid& grid) override {
        std::shared_ptr<T> last;
        for (const auto& row : grid.Rows()) {
            if (row->RowIndex() < grid.DataTopRow() || row->IsEmptyOrCommantOut()) continue;
            if (TryParseContinues(last, row)) continue;
            if (auto record = ParseFromStringGridRow(last, row)) last = std::move(record);
        }
    }

    /// True when the row belongs to the last record (and has been taken in).
    virtual bool TryParseContinues(const std::shared_ptr<T>& /*last*/, const std::shared_ptr<StringGridRow>& /*row*/) {
        return false;
    }

    virtual std::shared_ptr<T> ParseFromStringGridRow(const std::shared_ptr<T>& /*last*/,
                                                      const std::shared_ptr<StringGridRow>& row) {
        auto record = std::make_shared<T>();
        if (!record->InitFromStringGridRowMain(row)) return nullptr;
        if (_dictionary.contains(record->Key())) {
            LogError(row->ToErrorString(ColorUtil::AddColorTag(record->Key(), Color::Red()) + "  is already contains"));
            return nullptr;
        }
        AddData(record);
        return record;
    }

private:
    std::vector<std::shared_ptr<T>> _list;
    std::unordered_map<std::string, std::shared_ptr<T>> _dictionary;
};

}  // namespace story
