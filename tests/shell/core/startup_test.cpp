#include "shell/core/startup.h"

#include <gtest/gtest.h>

#include "masterdata/database_builder.h"
#include "masterdata/master_db_file.h"
#include "masterdata/memory_database.h"
#include "platform/os/files.h"
#include "wire/formatters.h"

namespace {

// The shipped master blob, read as the game reads it: through the default options that the start-up installs.
TEST(Startup, TheShippedMasterDataLoadsThroughTheDefaultOptions) {
    Startup::Initialize();
    const wire::Bytes blob = master::ReadMasterDbFile(yk::ContentFolderBesideProgram());

    const master::MemoryDatabase chained(blob, true, nullptr);
    const master::MemoryDatabase compiled(blob, true);
    EXPECT_GT(chained.StageTable().Rows().size(), 10u);
    EXPECT_EQ(chained.StageTable().FindByID(1)->StoryName.View(), "main01010101");
    // Written out again, both databases give the same blob: every table read alike, row by row.
    EXPECT_EQ(chained.ToDatabaseBuilder().Build(), compiled.ToDatabaseBuilder().Build());
    // Texts are pooled on this road too.
    EXPECT_TRUE(
        chained.StageTable().FindByID(1)->StoryName.SharesStorageWith(compiled.StageTable().FindByID(1)->StoryName));

    EXPECT_THROW(master::MemoryDatabase(blob, true, &wire::StandardResolver::Instance()), wire::FormatterNotFound)
        << "a resolver without the record arrays cannot read the tables";
}

}  // namespace
