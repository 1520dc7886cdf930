// The store of the content's pictures: what is read ahead reaches its texture in slices, row for row as decoded;
// pictures nobody uses stay within the limits, the least recently used going first; a file that cannot be read
// fails only the load that needs it; a scene is read ahead with what it loaded itself when last shown.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/assets/content.h"
#include "platform/async/main_queue.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
#include "platform/render/content_assets.h"
#include "platform/render/render_fixture.h"

namespace render {
namespace {

using testing::Near;

// Gives each test an empty store over the mounted content. The store is one instance for the whole
// process, so pictures, limits or a current scene left by one test would change the counts of the
// next; hence the clearing both before and after.
class PictureStoreTest : public testing::RenderTest {
protected:
    PictureStoreTest() {
        yk::Content::Mount(yk::ContentFolderBesideProgram());
        store.Clear();
        store.EnterScene("");
    }
    // This body runs before the window and the renderer of the base class are destroyed, so the
    // store lets go of its textures while the window still exists. The limits go back to their
    // defaults because several tests narrow them.
    ~PictureStoreTest() override {
        store.Clear();
        store.SetLimits({});
        yk::Content::Unmount();
    }

    /// The one picture file of a content address.
    static PictureFile FileOf(const std::string& address) {
        auto files = PicturesOf({address});
        EXPECT_EQ(files.size(), 1U) << address;
        // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned,
        // so an empty result still reaches this line and must not be asked for its front.
        return files.empty() ? PictureFile{} : files.front();
    }
    /// The bytes that a picture file decodes to.
    static std::size_t BytesOf(const PictureFile& picture) {
        const Image image = LoadImage(yk::Content::Root() / picture.file);
        // Four bytes a pixel: 1280 by 720 gives 3,686,400. Each factor is widened before
        // multiplying, so that a large picture does not overflow int.
        return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    }
    /// Three backgrounds that decode to as many bytes each.
    struct OfOneSize {
        PictureFile a, b, c;
        std::size_t bytes = 0;
    };
    // Fills a parameter instead of returning a value because ASSERT needs a void function. Callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE, as a failed ASSERT in here ends only this function
    // and not the test.
    static void ThreeOfOneSize(OfOneSize& three) {
        three = {FileOf("Texture/Title/title_bg"), FileOf("Texture/Home/home_bg"), FileOf("Texture/Casino/casino_bg")};
        three.bytes = BytesOf(three.a);
        ASSERT_EQ(BytesOf(three.b), three.bytes);
        ASSERT_EQ(BytesOf(three.c), three.bytes);
    }
    static void WaitForLoaders() {
        while (yk::PendingWork::Count() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    PictureStore& store = PictureStore::Instance();
};

TEST_F(PictureStoreTest, WhatIsReadAheadArrivesSliceBySliceAsDecoded) {
    const PictureFile title = FileOf("Texture/BG/shrine_road");
    const Image expected = LoadImage(yk::Content::Root() / title.file);
    ASSERT_EQ(expected.width, 1920);
    ASSERT_EQ(expected.height, 1080);
    const std::size_t slice = 1920 * 4 * 100;  // a hundred rows a frame

    // The same file is named twice on purpose: the count of one picture decoded ahead, checked
    // below, shows that it is read once.
    auto batch = store.ReadAhead({title, title});
    WaitForLoaders();
    // The 64 MiB allowed here are far more than the 8,294,400 bytes of the picture, so a lack of
    // allowance cannot be why no texture appears.
    store.Step(std::size_t{64} << 20);
    EXPECT_EQ(store.GetFigures().textures, 0U) << "decoded or not, a picture given out in a frame waits for the next";
    int steps = 0;
    for (; !batch->Done() && steps < 100; ++steps) store.Step(slice);
    EXPECT_EQ(steps, 11) << "1080 rows, a hundred a step";

    const auto texture = store.Get(title);
    EXPECT_EQ(store.Get(title), texture);
    EXPECT_EQ(store.GetFigures().decodedAhead, 1);
    EXPECT_EQ(store.GetFigures().decodedOnDemand, 0);

    // Drawn over the 1280x720 screen, each pixel shows the texel under its centre; the rows on both sides of each
    // slice's edge are as the file has them.
    texture->SetFilter(TextureFilter::Nearest);
    list.AddQuad(texture.get(), glm::mat4(1), {-640, -360, 1280, 720}, {0, 0, 1, 1});
    const Image shot = Shot();
    const auto texel = [](int pixel) { return pixel * 3 / 2 + pixel % 2; };  // floor(1.5 pixel + 0.75)
    // Rows 66 and 67 show texel rows 99 and 101, on either side of the edge after the first
    // hundred rows. Likewise 266 and 267 show 399 and 401, 666 and 667 show 999 and 1001, and 719
    // shows the last row, 1079.
    for (int y : {0, 66, 67, 266, 267, 666, 667, 719})
        for (int x : {0, 333, 640, 1279})
            EXPECT_TRUE(Near(shot.At(x, y), expected.At(texel(x), texel(y)))) << x << "," << y;
}

TEST_F(PictureStoreTest, PicturesNobodyUsesStayWithinTheLimitsLeastRecentlyUsedFirst) {
    const PictureFile a = FileOf("Texture/Title/title_bg");
    const PictureFile b = FileOf("Texture/Home/home_bg");
    const PictureFile c = FileOf("Texture/Casino/casino_bg");
    store.SetLimits({.keptCount = 2});

    auto ta = store.Get(a);
    auto tb = store.Get(b);
    auto tc = store.Get(c);
    // A plain pointer, so that the identity of the texture can be checked later without keeping it
    // in use.
    const Texture* keptB = tb.get();
    store.Step(0);
    EXPECT_EQ(store.GetFigures().textures, 3U) << "those in use stay whatever the limits";

    // Released in another order than they were fetched. If age counted from the release, b would
    // go first; the checks below find b kept and a decoded again, so it counts from the fetch.
    tb.reset();
    ta.reset();
    tc.reset();
    store.Step(0);
    EXPECT_EQ(store.GetFigures().textures, 2U);
    EXPECT_EQ(store.GetFigures().unused, 2U);
    EXPECT_EQ(store.Get(b).get(), keptB) << "kept, not decoded again";
    EXPECT_EQ(store.GetFigures().decodedOnDemand, 3);
    store.Get(a);
    EXPECT_EQ(store.GetFigures().decodedOnDemand, 4) << "the first used went first";

    tb = store.Get(b);
    store.ReadAhead({}, "");
    EXPECT_EQ(store.GetFigures().textures, 3U) << "a scene that comes back keeps what it showed, named or not";
    // At this point a and c are unused and b is held by tb. Naming a saves it, being in use saves
    // b, and c goes, which leaves two.
    auto next = store.ReadAhead({a}, "another");
    EXPECT_EQ(store.GetFigures().textures, 2U) << "what another scene does not name goes before its pictures arrive";
    EXPECT_EQ(store.GetFigures().decodedAhead, 0) << "and what it names was kept";
    next.reset();
    store.ReleaseUnused();
    EXPECT_EQ(store.GetFigures().textures, 1U) << "short of memory, only what is used stays";
    EXPECT_EQ(tb.get(), keptB);
}

TEST_F(PictureStoreTest, AScenesOwnLoadsAreReadAheadAsItMadeThemWhenLastShown) {
    // A story shows other pictures each time: what the first showing loaded is not read ahead for the third.
    const PictureFile a = FileOf("Texture/Title/title_bg");
    const PictureFile b = FileOf("Texture/Home/home_bg");
    // One showing of the story: whatever is fetched between entering it and entering the map is
    // remembered as its own. The fetched texture is dropped at once, so the showing itself keeps
    // nothing in use.
    const auto show = [&](const PictureFile& loaded) {
        store.EnterScene("story");
        store.Get(loaded);
        store.EnterScene("map");
    };
    show(a);
    auto second = store.ReadAhead({}, "story");
    EXPECT_EQ(second->Size(), 1U);
    show(b);
    // The second batch holds a, loaded by the first showing. Without letting it go, a would
    // survive ReleaseUnused and the last check would fail.
    second.reset();
    auto third = store.ReadAhead({}, "story");
    store.ReleaseUnused();
    EXPECT_EQ(third->Size(), 1U);
    EXPECT_TRUE(store.InTextures({b}));
    EXPECT_FALSE(store.InTextures({a}));
}

TEST_F(PictureStoreTest, WhileTheSceneLeftHoldsItsPicturesTheNextWaitAndThenDecodeOnlyTheirShareAtATime) {
    OfOneSize three;
    ASSERT_NO_FATAL_FAILURE(ThreeOfOneSize(three));
    const auto& [a, b, c, picture] = three;
    // Less than any picture takes, so two never fit the share together. One is still let through
    // when nothing else waits, or reading ahead would never get anywhere.
    store.SetLimits({.aheadBytes = 1});

    auto hold = store.HoldUploads();
    auto batch = store.ReadAhead({a, b, c}, "next");
    for (int frame = 0; frame < 5; ++frame) {
        WaitForLoaders();
        store.Step(std::size_t{64} << 20);
    }
    const auto held = store.GetFigures();
    EXPECT_EQ(held.textures, 0U) << "nothing reaches a texture while the uploads are held";
    EXPECT_EQ(held.waitingBytes, 0U) << "nor is decoded beside the pictures of the scene that leaves";
    EXPECT_FALSE(batch->Done());

    hold.reset();
    // A step without any allowance uploads nothing but does start the next decoding, so exactly
    // one picture's bytes are found waiting afterwards.
    store.Step(0);
    WaitForLoaders();
    EXPECT_EQ(store.GetFigures().waitingBytes, picture) << "one picture at a time fills the share";
    for (int frame = 0; frame < 20 && !batch->Done(); ++frame) {
        store.Step(std::size_t{64} << 20);
        WaitForLoaders();
    }
    ASSERT_TRUE(batch->Done());
    EXPECT_EQ(store.GetFigures().textures, 3U);
    EXPECT_EQ(store.GetFigures().waitingBytes, 0U) << "no decoded pixels are kept once they are in their texture";
    EXPECT_EQ(store.GetFigures().decodedOnDemand, 0);
}

TEST_F(PictureStoreTest, WhatIsKeptGivesWayToThePicturesOnTheirWayBeyondTheTotal) {
    OfOneSize three;
    ASSERT_NO_FATAL_FAILURE(ThreeOfOneSize(three));
    const auto& [a, b, c, picture] = three;
    store.SetLimits({.totalBytes = 2 * picture});

    auto ta = store.Get(a);
    const auto tb = store.Get(b);
    ta.reset();
    store.Step(0);
    EXPECT_EQ(store.GetFigures().unused, 1U) << "within the total, what nobody uses is kept";

    auto batch = store.ReadAhead({c}, "next");
    WaitForLoaders();
    // The unused a, the held b and the decoded c make three pictures against a total of two. Only
    // a can be given up, so it goes before c has a texture.
    store.Step(0);
    EXPECT_EQ(store.GetFigures().textures, 1U) << "the kept picture went as the next one was decoded";
    EXPECT_EQ(store.GetFigures().waitingBytes, picture);
    store.Step(picture);
    EXPECT_TRUE(batch->Done());
    EXPECT_EQ(store.GetFigures().textures, 2U);
    EXPECT_EQ(store.GetFigures().bytes, 2 * picture);

    const auto tc = store.Get(c);
    batch.reset();
    store.Get(a);
    EXPECT_EQ(store.GetFigures().textures, 3U) << "pictures in use may take the store beyond the total";
}

TEST_F(PictureStoreTest, AFileThatCannotBeReadFailsOnlyTheLoadThatNeedsIt) {
    const int errors = yk::Log::ErrorCount();
    // Built by hand and not through FileOf, since the file does not exist.
    const PictureFile missing{"Texture/no_such_picture.png"};
    auto batch = store.ReadAhead({missing, FileOf("Texture/Title/title_bg")});
    WaitForLoaders();
    for (int step = 0; step < 100 && !batch->Done(); ++step) store.Step(std::size_t{8} << 20);
    EXPECT_TRUE(batch->Done()) << "a failed picture is done with";
    EXPECT_EQ(yk::Log::ErrorCount(), errors) << "reading ahead is a guess, and says nothing";
    // Caught by hand and not with EXPECT_THROW, because the message has to name the file.
    try {
        store.Get(missing);
        ADD_FAILURE() << "no picture, no texture";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no_such_picture"), std::string::npos) << error.what();
    }
    EXPECT_THROW(store.Get(missing), std::runtime_error) << "and again: the failure is not kept as a texture";
}

}  // namespace
}  // namespace render
