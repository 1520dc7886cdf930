#pragma once

#include <memory>

#include "masterdata/memory_database.h"

namespace master {

/// Holds the master database that the game reads now. Readers take it at each use; a table or row they already
/// hold stays that of the database it came from when a newer one is installed.
class IMasterDbEntity {
public:
    virtual ~IMasterDbEntity() = default;

    /// The current database, or null before the first install.
    virtual std::shared_ptr<const MemoryDatabase> DB() const = 0;
    virtual void UpdateDataBase(std::shared_ptr<const MemoryDatabase> db) = 0;
};

/// The one holder of the run's master database; only the title screen installs one.
class MasterDbEntity final : public IMasterDbEntity {
public:
    std::shared_ptr<const MemoryDatabase> DB() const override { return _db; }
    void UpdateDataBase(std::shared_ptr<const MemoryDatabase> db) override { _db = std::move(db); }

private:
    std::shared_ptr<const MemoryDatabase> _db;
};

}  // namespace master
