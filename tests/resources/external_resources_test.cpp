/*
 * Runs the download, cache and load pipeline against a real HTTP server on loopback. Publish and
 * PublishCatalogue build encrypted packages and the catalogue and put them in maps that the
 * server's handler reads; Start then points the pipeline at that server and gathers its published
 * errors and time-outs. The tests drive frames until a stream ends and then compare delivered
 * values, reference counts, request counts and the files left on disk. SetMode makes the server
 * fail in a chosen way for one file. The pipeline's two singletons are released after each test,
 * and Restart releases them in mid-test so that just the files on disk carry over.
 */
#include "resources/external_resources/external_resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/debug.h"
#include "loopback_server.h"
#include "platform/objects/field_codec.h"
#include "platform/os/files.h"
#include "platform/runtime_fixture.h"
#include "resources/aes_extension.h"
#include "resources/application_cache.h"
#include "resources/file_utility.h"

namespace OrvLib::Modules::ExternalResources {
namespace {

namespace fs = std::filesystem;
using Extensions::AESExtension;
using Bytes = std::vector<std::uint8_t>;

// Both sides need the same value: the fixture gives it to the pipeline, and the publishing helpers
// encrypt with it.
constexpr char kPassword[] = "MPmWCztpcBcyfOKf";

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

/// A catalogue entry as the content server writes it, with any file name.
struct RawEntry {
    std::string _resourcePath;
    std::optional<std::string> _groupName;
    std::string _tag;
    std::string _fileName;
    std::int64_t _fileSize = 0;
    std::string _fileHash;
    std::optional<AssetBundleInfo> _assetBundle;
    // A list serialized with these names is read by the pipeline as an ordinary catalogue, so they
    // have to stay the names that its reader expects.
    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("_resourcePath", &RawEntry::_resourcePath), wire::Field("_groupName", &RawEntry::_groupName),
            wire::Field("_tag", &RawEntry::_tag), wire::Field("_fileName", &RawEntry::_fileName),
            wire::Field("_fileSize", &RawEntry::_fileSize), wire::Field("_fileHash", &RawEntry::_fileHash),
            wire::Field("_assetBundle", &RawEntry::_assetBundle));
    }
};

// An empty package name leaves the bundle info unset, which makes the entry a plain file, as for
// Sound/title.ogg. Size and hash are not set here; Publish fills them in once the packages exist.
AssetInfo Entry(const std::string& path, const std::string& group, const std::string& package,
                std::vector<std::string> dependencies = {}) {
    AssetInfo info(path, group, "");
    if (!package.empty()) {
        AssetBundleInfo bundle(package);
        bundle.SetDependencies(std::move(dependencies));
        info.SetAssetBundleInfo(bundle);
    }
    return info;
}

/// A content server on loopback: packages built and encrypted as the content build does, served by file name.
class ExternalResourcesTest : public yk::testing::RuntimeTest {
protected:
    ExternalResourcesTest() {
        // The load errors that the tests count are logged only with the game's log on, as a debug build has it.
        Debug::SetEngineFlag(true);
        Debug::ResetForNewRun();
        AESExtension::Configure("vo3FoMmcxgq2Sw9o", "49priyU3jENOjdfb");
        ExternalResources::ConfigurePackagePassword(kPassword);
        _server.Routes().Get("/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            // The name is the URL path without its leading slash, for example the hash of a
            // package name plus ".package". It is the key into all three maps.
            std::string name = request.matches[1];
            std::string body, mode;
            {
                // The handler runs on a server thread while the test changes the maps, so what it
                // needs is copied out under the lock. The reply is made after the lock is
                // released; a stalled one would otherwise hold up Hits and SetMode for 600 ms.
                std::lock_guard lock(_mutex);
                // Counted before the mode is acted on, so a request that is refused, stalled or
                // cut counts as a hit too.
                ++_hits[name];
                mode = _modes[name];
                if (auto found = _files.find(name); found != _files.end()) body = found->second;
            }
            // A file that was not published leaves the body empty, and so ends here as well.
            if (mode == "404" || body.empty()) {
                response.status = 404;
                response.set_content("no such package", "text/plain");
            } else if (mode == "stall") {
                // Longer than the 300 ms and 200 ms limits that the time-out tests set, so the
                // client gives up before the reply comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                response.set_content(body, "application/octet-stream");
            } else if (mode == "cut") {
                // The announced length is 1000 bytes more than the body. The first call, at offset
                // 0, sends the whole body; the next one has an offset above 0 and returns false,
                // so the connection ends short of the announced length.
                response.set_content_provider(body.size() + 1000, "application/octet-stream",
                                              [body](size_t offset, size_t, httplib::DataSink& sink) {
                                                  if (offset > 0) return false;  // hang up half way
                                                  sink.write(body.data(), body.size());
                                                  return true;
                                              });
            } else {
                response.set_content(body, "application/octet-stream");
            }
        });
        _server.Start();

        // Two entries share the package chara_hero, but hero.asset alone lists common as a
        // dependency. The title sound belongs to no package, which the failure tests rely on.
        Publish({Entry("Characters/hero.asset", "Characters", "chara_hero", {"common"}),
                 Entry("Characters/hero_face.asset", "Characters", "chara_hero"),
                 Entry("Common/base.asset", "Common", "common"), Entry("Sound/title.ogg", "Sound", "")},
                {{"chara_hero",
                  {{"Assets/Ext/Characters/hero.asset", "hero text"},
                   {"Assets/Ext/Characters/hero_face.asset", "face text"}}},
                 {"common", {{"Assets/Ext/Common/base.asset", "base text"}}}});
    }
    // This body runs before the members are destroyed, so the singletons are released while
    // _errors and _timeouts, which the subscriptions made in Start write to, still exist.
    // Releasing them also keeps limits set by one test, such as TimeoutLimit, out of the next.
    ~ExternalResourcesTest() override {
        ExternalResources::ReleaseInstance();
        AssetBundleManager::ReleaseInstance();
    }

    /// Builds every package, fills the catalogue's sizes and hashes from them, and puts both on the server.
    void Publish(std::vector<AssetInfo> entries,
                 const std::map<std::string, std::map<std::string, std::string>>& packages) {
        // A second call replaces the whole catalogue but adds to the served files: packages
        // published earlier stay on the server under their names.
        auto aes = AESExtension::CreateAesManaged(kPassword);
        fs::path built = _server_folder.path;
        for (const auto& [name, assets] : packages) {
            std::map<std::string, Bytes> contents;
            for (const auto& [path, text] : assets) contents[path] = BytesOf(text);
            yk::ReplaceFile(built / name, *AESExtension::Encrypt(AssetBundle::Pack(contents), aes.get()));
        }
        AssetInfoManifest manifest(std::move(entries));
        // Sizes and hashes come from the files in the build folder, so the loop above has to write
        // each package first.
        manifest.SetAssetBundleFileInfo(built.string(), nullptr);
        {
            // Entries of one package write the same bytes to the same key, which does no harm. The
            // scope ends before PublishCatalogue is called, because that locks the same mutex and
            // std::mutex must not be locked twice by one thread.
            std::lock_guard lock(_mutex);
            for (const auto& info : manifest.AssetInfos())
                if (info.IsAssetBundle())
                    _files[info.FileName() + ".package"] = *yk::ReadText(built / info.AssetBundle()->AssetBundleName());
        }
        PublishCatalogue(wire::Serialize(manifest.AssetInfos()));
    }
    // Takes the entries already serialized, so that a test can also publish a list of RawEntry.
    // The catalogue travels as a package of its own, with a single asset, under the same
    // encryption as the others.
    void PublishCatalogue(const Bytes& entries) {
        auto aes = AESExtension::CreateAesManaged(kPassword);
        auto sealed = *AESExtension::Encrypt(AssetBundle::Pack({{"AssetInfoManifest.asset", entries}}), aes.get());
        std::lock_guard lock(_mutex);
        _files["AssetInfoManifest.package"] = std::string(sealed.begin(), sealed.end());
    }
    /// Requests for anything but the catalogue.
    int PackageHits() {
        std::lock_guard lock(_mutex);
        int hits = 0;
        for (const auto& [file, count] : _hits)
            if (file != "AssetInfoManifest.package") hits += count;
        return hits;
    }
    // The modes that change the reply are "404", "stall" and "cut"; an empty one brings back
    // normal serving.
    void SetMode(const std::string& file, const std::string& mode) {
        std::lock_guard lock(_mutex);
        _modes[file] = mode;
    }
    int Hits(const std::string& file) {
        std::lock_guard lock(_mutex);
        // A file that was never asked for is inserted with a count of zero and so reads as 0.
        return _hits[file];
    }
    // Has to give the same name as FileName() does in Publish. Otherwise Hits and SetMode would
    // speak of a file that the server does not have.
    static std::string FileOf(const std::string& package) { return Extensions::Md5Hex(package) + ".package"; }

    // The event streams are subscribed before the catalogue is fetched, so a failure in that first
    // update already lands in _errors. Without the catalogue the instance has just what it finds
    // on disk.
    ExternalResources& Start(bool withCatalogue = true) {
        auto& resources = ExternalResources::Instance();
        resources.Initialize("Assets/Ext", _install.string(), false);
        resources.SetUrl(_server.Url());
        resources.OnErrorAsObservable().Subscribe([this](const std::exception_ptr& e) { _errors.push_back(e); });
        resources.OnTimeOutAsObservable().Subscribe([this](const AssetInfo& info) { _timeouts.push_back(info); });
        if (withCatalogue) Wait(resources.UpdateManifest());
        return resources;
    }
    /// Runs a fresh run's worth of start-up again, as after a restart.
    ExternalResources& Restart() {
        // Both singletons have to go, or the new run would still see packages and state held in
        // memory. The catalogue is not fetched again, so a test that wants to update assets
        // afterwards has to call UpdateManifest itself.
        ExternalResources::ReleaseInstance();
        AssetBundleManager::ReleaseInstance();
        return Start(false);
    }

    template <class T>
    Testing::StreamOutcome<T> Wait(const yk::Observable<T>& stream) {
        return Testing::WaitFor(Rt(), stream);
    }
    std::string LoadText(const std::string& path, bool autoUnload = false) {
        auto outcome = Wait(ExternalResources::LoadAsset<yk::TextAsset>(path, autoUnload));
        if (outcome.error || outcome.values.size() != 1 || !outcome.values[0]) return "<none>";
        return outcome.values[0]->text;
    }
    // A map makes the comparison independent of the order in which the packages are listed.
    std::map<std::string, int> Loaded() {
        std::map<std::string, int> loaded;
        for (auto& [name, count] : ExternalResources::GetLoadedAssets()) loaded[name] = count;
        return loaded;
    }
    bool NoTemporaryFiles() {
        for (auto& entry : fs::recursive_directory_iterator(_install))
            if (entry.path().extension() == ".download") return false;
        return true;
    }

    // Guards the three maps below, which the test and the server's threads share. It does not
    // cover _errors and _timeouts.
    std::mutex _mutex;
    std::map<std::string, std::string> _files, _modes;
    std::map<std::string, int> _hits;
    // Declared after the mutex and the maps, and so destroyed before them: the handler uses all of
    // them for as long as the server runs.
    Testing::LoopbackServer _server;
    Testing::TemporaryFolder _server_folder{"yk-package-server"};
    Testing::TemporaryFolder _folder{"yk-external"};
    // Built from _folder, so it has to be declared after it.
    fs::path _install = _folder.path / "ExternalResources";
    std::vector<std::exception_ptr> _errors;
    std::vector<AssetInfo> _timeouts;
};

TEST_F(ExternalResourcesTest, LoadsCountEachPackageAndEachListedDependency) {
    auto& resources = Start();
    ASSERT_TRUE(resources.GetAssetInfo("Common/base.asset"));
    // Entries are counted, not packages: the two assets of the group live in one package and still
    // give 2.
    EXPECT_EQ(resources.GetUpdateRequired("Characters").size(), 2u) << "nothing stored yet: all of the group";
    EXPECT_TRUE(resources.GetUpdateRequired("Nobody").empty());

    // The first load downloads the package and its dependency, opens both and records the package's hashes.
    EXPECT_EQ(LoadText("Characters/hero.asset"), "hero text");
    EXPECT_EQ(Hits(FileOf("chara_hero")), 1);
    EXPECT_EQ(Hits(FileOf("common")), 1);
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 1}, {"common", 1}}));
    EXPECT_TRUE(resources.GetUpdateRequired("Characters").empty()) << "both entries of the package are recorded";
    EXPECT_EQ(resources.GetUpdateRequired("Common").size(), 1u) << "a dependency's own entry is not";

    // A load from an open package adds one to it and to its dependency; each unload takes one from both.
    EXPECT_EQ(LoadText("Characters/hero_face.asset"), "face text");
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 2}, {"common", 2}}));
    // The second reference came from hero_face.asset, yet the path of hero.asset gives it back.
    // Counts belong to the package, so any path inside it will do.
    ExternalResources::UnloadAssetBundle("Characters/hero.asset");
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 1}, {"common", 1}}));
    ExternalResources::UnloadAssetBundle("Characters/hero.asset");
    EXPECT_TRUE(Loaded().empty());

    // The dependency list survives the unloads, the package is up to date, and autoUnload gives the references back.
    EXPECT_EQ(LoadText("Characters/hero.asset", true), "hero text");
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(Hits(FileOf("chara_hero")), 1) << "no second download";
    EXPECT_EQ(LoadText("Characters/hero.asset"), "hero text");
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 1}, {"common", 1}}));
    // Closes the package, so that the pair of loads below starts from a closed one.
    ExternalResources::UnloadAllAssetBundles(false);
    EXPECT_TRUE(Loaded().empty());

    // Two loads of a closed package in one frame share its open, and each takes its own references.
    auto first = ExternalResources::LoadAsset<yk::TextAsset>("Characters/hero.asset", false);
    auto second = ExternalResources::LoadAsset<yk::TextAsset>("Characters/hero_face.asset", false);
    // Wait would finish the first load before the second had begun. Both are therefore subscribed
    // by hand, with no frame run in between.
    Testing::StreamOutcome<BundleAssetPtr<yk::TextAsset>> a, b;
    first.Subscribe([&](const auto& v) { a.values.push_back(v); }, nullptr, [&] { a.done = true; });
    second.Subscribe([&](const auto& v) { b.values.push_back(v); }, nullptr, [&] { b.done = true; });
    ASSERT_TRUE(Testing::FramesUntil(Rt(), [&] { return a.done && b.done; }));
    ASSERT_TRUE(a.values.at(0) && b.values.at(0));
    EXPECT_EQ(b.values[0]->text, "face text");
    // One open for two loads, but each load adds one to the package and one to the dependency: 2
    // and 2.
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 2}, {"common", 2}}));
    EXPECT_TRUE(_errors.empty());
}

// The template data refers to this component by its type name and to its text by the field name
// given in Describe.
class Badge : public yk::Component {
public:
    static void Describe(yk::Type<Badge>& type) { type.Field("text", &Badge::text); }
    std::string text;
};
YK_COMPONENT(Badge)

TEST_F(ExternalResourcesTest, AComponentTypeLoadsTheTemplateThatCarriesIt) {
    // A template is a map whose "components" entry maps type names to field values. The plain one
    // has that entry but leaves it empty, so it exists in the bundle and still does not match a
    // load for Badge.
    auto badge = yk::EncodeData(yk::Data::Map(
        {{"components", yk::Data::Map({{"Badge", yk::Data::Map({{"text", yk::Data::String("gold")}})}})}}));
    auto plain = yk::EncodeData(yk::Data::Map({{"components", yk::Data::Map({})}}));
    // Packed without encryption and opened straight from memory, so neither the server nor the
    // download path takes part.
    auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Pack({{"Badge", badge}, {"Plain", plain}}));
    ASSERT_TRUE(bundle);
    auto found = bundle->LoadAsset<Badge>("Badge");
    ASSERT_TRUE(found);
    Badge* live = found->Instantiate();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->text, "gold");
    EXPECT_FALSE(bundle->LoadAsset<Badge>("Plain")) << "a template without the component";
    EXPECT_FALSE(bundle->LoadAsset<Badge>("Missing"));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(BytesOf("not a package")));
}

TEST_F(ExternalResourcesTest, LoadsThatCannotBeServedFailOrDeliverNone) {
    // Start has not run, so there is no catalogue in which to look up the path.
    auto before = Wait(ExternalResources::LoadAsset<yk::TextAsset>("Common/base.asset", false));
    EXPECT_TRUE(before.error) << "no catalogue yet";
    auto& resources = Start();
    EXPECT_TRUE(Wait(ExternalResources::LoadAsset<yk::TextAsset>("Sound/title.ogg", false)).error);
    EXPECT_TRUE(Wait(ExternalResources::LoadAsset<yk::TextAsset>("Nowhere.asset", false)).error);
    ExternalResources::UnloadAssetBundle("Sound/title.ogg");  // "This file is not an assetBundle."
    // An asset that its package lacks, or that is not of the type asked for, is none.
    auto wrongType = Wait(ExternalResources::LoadAsset<AssetInfoManifest>("Common/base.asset", true));
    // A null asset is still one delivered value, unlike the loads above, which end in an error.
    ASSERT_EQ(wrongType.values.size(), 1u);
    EXPECT_FALSE(wrongType.values[0]);
    // Three loads end in an error, but the first ran before Start subscribed to the error stream.
    // That leaves the two for title.ogg and Nowhere.asset.
    EXPECT_EQ(_errors.size(), 2u) << "the stream failures are published too";
    ExpectErrors(5);
    (void)resources;
}

TEST_F(ExternalResourcesTest, ADependencyMissingFromTheCatalogueMakesTheLoadDeliverNone) {
    // Replaces the fixture's catalogue before Start fetches it. The package itself is complete;
    // "ghost" is named as its dependency and has neither an entry nor a file.
    Publish({Entry("Lonely/x.asset", "Lonely", "lonely", {"ghost"})},
            {{"lonely", {{"Assets/Ext/Lonely/x.asset", "x"}}}});
    Start();
    auto outcome = Wait(ExternalResources::LoadAsset<yk::TextAsset>("Lonely/x.asset", false));
    ASSERT_FALSE(outcome.error);
    ASSERT_EQ(outcome.values.size(), 1u);
    EXPECT_FALSE(outcome.values[0]);
    EXPECT_TRUE(Loaded().empty()) << "nothing stays open for a load that delivered none";
    // The update reports the unknown dependency; the load logs it again and delivers none.
    EXPECT_EQ(_errors.size(), 1u);
    ExpectErrors(2);
}

TEST_F(ExternalResourcesTest, APackageOpenedInAFailedLoadLoadsAgainOnceTheDependencyIsWhole) {
    Start();
    ASSERT_EQ(LoadText("Characters/hero.asset"), "hero text");
    // With the packages still open the next load would not read the files again, and spoiling one
    // would show nothing.
    ExternalResources::UnloadAllAssetBundles(false);
    const fs::path cached = _install / FileOf("common");
    // Kept so that the same bytes can be put back after the failed load.
    const auto whole = *yk::ReadFile(cached);

    // The package itself opens; its dependency cannot be decrypted, so the load gives none and takes nothing. The
    // spoilt file is large, so that its decryption fails only after the package has opened.
    yk::ReplaceFile(cached, std::string(std::size_t{48} << 20, 'x'));
    EXPECT_EQ(LoadText("Characters/hero.asset"), "<none>");
    EXPECT_TRUE(Loaded().empty());
    ExpectErrors(1);  // the failed open

    yk::ReplaceFile(cached, whole);
    EXPECT_EQ(LoadText("Common/base.asset"), "base text");
    EXPECT_EQ(LoadText("Characters/hero.asset"), "hero text") << "the package opened in the failed load is not stuck";
    // base.asset takes one reference on common, and hero.asset takes one on its own package and
    // one more on common: 1 and 2. A reference left over from the failed load would show here as a
    // higher count.
    EXPECT_EQ(Loaded(), (std::map<std::string, int>{{"chara_hero", 1}, {"common", 2}}));
}

TEST_F(ExternalResourcesTest, TwoUpdatesOfOnePackageShareOneDownload) {
    auto& resources = Start();
    // The second update is asked for before a frame has run, so it meets the first one's download
    // instead of a finished package.
    auto first = ExternalResources::UpdateAsset("Common/base.asset");
    auto second = ExternalResources::UpdateAsset("Common/base.asset");
    Testing::StreamOutcome<yk::Unit> a, b;
    first.Subscribe([&](const yk::Unit&) {}, nullptr, [&] { a.done = true; });
    second.Subscribe([&](const yk::Unit&) {}, nullptr, [&] { b.done = true; });
    ASSERT_TRUE(Testing::FramesUntil(Rt(), [&] { return a.done && b.done; }));
    EXPECT_EQ(Hits(FileOf("common")), 1);
    // The recorded hash now equals the one in the catalogue, which is why the update below needs
    // no request.
    EXPECT_EQ(resources.StoredHash("Common/base.asset"), resources.GetAssetInfo("Common/base.asset")->FileHash());
    // An up-to-date package reports its progress as done and is not fetched again.
    float reported = 0;
    // The value starts at 0, so the 1 checked next can come from nowhere but this callback.
    Wait(ExternalResources::UpdateAsset("Common/base.asset", [&](float p) { reported = p; }));
    EXPECT_EQ(reported, 1.0f);
    EXPECT_EQ(Hits(FileOf("common")), 1);
}

TEST_F(ExternalResourcesTest, AFailedDownloadKeepsTheOldPackageAndRecordsNothing) {
    auto& resources = Start();
    // Half of the server's 600 ms stall, so that mode ends as a time-out.
    AssetBundleManager::Instance().TimeoutLimit = std::chrono::milliseconds(300);
    const fs::path cached = _install / FileOf("common");
    for (const char* mode : {"404", "cut", "stall"}) {
        SCOPED_TRACE(mode);
        _errors.clear();
        _timeouts.clear();
        SetMode(FileOf("common"), mode);
        // Recognisable content, so that an overwritten or half-written cache file would be
        // noticed. No hash is stored at this point, so the update does ask the server despite the
        // file being there.
        yk::ReplaceFile(cached, std::string_view("old and whole"));
        // The count grows over the passes, so each one measures from its own start: the failed
        // request and the good one that follows make hits + 2.
        const int hits = Hits(FileOf("common"));
        auto outcome = Wait(ExternalResources::UpdateAsset("Common/base.asset"));
        EXPECT_FALSE(outcome.error) << "updates complete; failures travel on the event streams";
        // A failure may arrive on either stream, depending on the mode, so the sum is checked:
        // exactly one event in all.
        EXPECT_EQ(_errors.size() + _timeouts.size(), 1u) << "the first failure ends every wait";
        EXPECT_EQ(*yk::ReadText(cached), "old and whole");
        EXPECT_TRUE(NoTemporaryFiles());
        // A hash recorded here would make the old file pass for current, and the next update would
        // skip the download.
        EXPECT_FALSE(resources.StoredHash("Common/base.asset"));
        // The failed download is forgotten: the next update asks the server again.
        SetMode(FileOf("common"), "");
        Wait(ExternalResources::UpdateAsset("Common/base.asset"));
        EXPECT_EQ(Hits(FileOf("common")), hits + 2);
        EXPECT_NE(*yk::ReadText(cached), "old and whole");
        // Forgets the hash that the good download has just recorded. Without this the next mode
        // would find the package up to date and send no request.
        resources.ClearVersion();
    }
    // One logged error for each of the three modes.
    ExpectErrors(3);
}

TEST_F(ExternalResourcesTest, TimeOutsAreRetriedUntilTheLimitAndThenAnError) {
    // The manager on its own: no facade cancels the waits on the first time-out.
    Start();
    auto& manager = AssetBundleManager::Instance();
    // Shorter than the 600 ms stall, so each attempt times out. The short retry delay below keeps
    // the test quick.
    manager.TimeoutLimit = std::chrono::milliseconds(200);
    manager.RetryDelaySeconds = std::chrono::milliseconds(50);
    // Gives the manager a cancel object that this test does not trigger, so the retries can run to
    // their limit.
    manager.RegisterYieldCancel(std::make_shared<Utilities::Rx::YieldCancell>());
    int timeouts = 0, errors = 0;
    manager.OnTimeOutAsObservable().Subscribe([&](const AssetInfo&) { ++timeouts; });
    manager.OnErrorAsObservable().Subscribe([&](const std::exception_ptr&) { ++errors; });
    // Releases the facade but not the manager, which is a singleton of its own and keeps the two
    // subscriptions above.
    ExternalResources::ReleaseInstance();
    SetMode(FileOf("common"), "stall");
    Wait(manager.UpdateAssetBundle(Entry("Common/base.asset", "Common", "common")));
    // Each attempt is a new request and reports its own time-out, so there are 3 hits and 3
    // time-outs. The single error follows once the limit is reached; together they make the 4
    // logged errors.
    EXPECT_EQ(timeouts, 3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Hits(FileOf("common")), 3);
    ExpectErrors(4);
}

TEST_F(ExternalResourcesTest, ACatalogueNameThatLeavesItsFolderIsRefused) {
    // Entry has no way to set a file name, hence RawEntry. Below the install folder, "../escaped"
    // plus ".package" leads to escaped.package in the parent folder, which is the path the checks
    // look at.
    RawEntry bad{"Evil/x.asset", "Evil", "", "../escaped", 0, "", AssetBundleInfo("evil")};
    PublishCatalogue(wire::Serialize(std::vector<RawEntry>{bad}));
    auto& resources = Start();
    // The entry itself is accepted into the catalogue; the refusal comes when its file name is
    // about to be used.
    ASSERT_TRUE(resources.GetAssetInfo("Evil/x.asset"));
    Wait(ExternalResources::UpdateAsset("Evil/x.asset"));
    EXPECT_EQ(PackageHits(), 0) << "nothing was requested";
    EXPECT_FALSE(fs::exists(_folder.path / "escaped.package"));
    EXPECT_EQ(_errors.size(), 1u);
    // Puts a file exactly where the name leads, so that a load which followed it would find
    // something to read. The check after the load shows that it was not overwritten either.
    yk::ReplaceFile(_folder.path / "escaped.package", std::string_view("outside"));
    EXPECT_EQ(LoadText("Evil/x.asset"), "<none>") << "nor is a file outside the folder read";
    EXPECT_EQ(*yk::ReadText(_folder.path / "escaped.package"), "outside");
    EXPECT_EQ(PackageHits(), 0);
    ExpectErrors(3);
}

TEST_F(ExternalResourcesTest, AMissingCatalogueKeepsThePreviousOne) {
    auto& resources = Start();
    SetMode("AssetInfoManifest.package", "404");
    // The cached copy has to go too, or the update could still open the catalogue from disk after
    // the failed download.
    fs::remove(_install / "AssetInfoManifest.package");
    // Drops what Start may have gathered, so that the count below belongs to this one update.
    _errors.clear();
    Wait(resources.UpdateManifest());
    EXPECT_TRUE(resources.GetAssetInfo("Common/base.asset")) << "the good catalogue stays";
    // The failed download, the failed open of the missing cache file, and the catalogue that could not be had.
    EXPECT_EQ(_errors.size(), 3u);
    ExpectErrors(3);
}

TEST_F(ExternalResourcesTest, TheVersionFileSurvivesARestartAndADamagedOneStartsEmpty) {
    auto& resources = Start();
    // One update records both assets of the package, which is why the array read below has two
    // entries.
    Wait(ExternalResources::UpdateAsset("Characters/hero.asset"));
    const auto hash = resources.GetAssetInfo("Characters/hero.asset")->FileHash();
    const fs::path file = resources.GetVersionFilePath();
    EXPECT_EQ(file, _install / "ExternalResources.version");

    // The file: the shared cipher over the LZ4 block array of {"infos": [{"resourcesPath", "hash"}, ...]}.
    auto plain = *AESExtension::Decrypt(*yk::ReadFile(file));
    wire::Reader outer(plain);
    auto record = *wire::ReadLz4(outer);
    wire::Reader in(record);
    ASSERT_EQ(in.ReadMapHeader(), 1u);
    EXPECT_EQ(in.ReadString(), "infos");
    ASSERT_EQ(in.ReadArrayHeader(), 2u);
    ASSERT_EQ(in.ReadMapHeader(), 2u);
    EXPECT_EQ(in.ReadString(), "resourcesPath");
    EXPECT_EQ(in.ReadString(), "Characters/hero.asset");
    EXPECT_EQ(in.ReadString(), "hash");
    EXPECT_EQ(in.ReadString(), hash);

    // Restart fetches no catalogue and makes a new instance, so the hash can have come from the
    // version file alone.
    EXPECT_EQ(Restart().StoredHash("Characters/hero.asset"), hash);

    // Wraps a record just as the real file is wrapped, so that the damage lies in the record and
    // is reached after decryption and decompression have worked.
    auto seal = [](const Bytes& record) {
        wire::Writer packed;
        wire::WriteLz4BlockArray(packed, record);
        return *AESExtension::Encrypt(packed.Data());
    };
    // Runs a callback on a fresh writer and returns the plain bytes, ready for seal.
    auto raw = [](auto&& write) {
        wire::Writer out;
        write(out);
        return std::move(out).Take();
    };
    // Writes one well-formed entry, or one with nil for its path when none is given. The hash is
    // valid in both cases, so the path is the sole defect.
    auto entry = [](wire::Writer& out, std::optional<std::string> path) {
        out.WriteMapHeader(2);
        out.WriteString("resourcesPath");
        path ? out.WriteString(*path) : out.WriteNil();
        out.WriteString("hash");
        out.WriteString("h");
    };
    struct Damage {
        const char* what;
        Bytes bytes;
        int errors;  // a cipher text that does not decrypt is logged once more
    };
    // The cases go from the outer layer inwards: no bytes, bytes that are no cipher text, then
    // records that unpack but have the wrong shape. Twenty bytes are not a whole number of 16-byte
    // AES blocks, so that case already fails in decryption.
    const Damage damaged[] = {
        {"empty", {}, 1},
        {"not a cipher text", Bytes(20, 7), 2},
        {"nil record", seal(raw([](wire::Writer& out) { out.WriteNil(); })), 1},
        {"no infos", seal(raw([](wire::Writer& out) { out.WriteMapHeader(0); })), 1},
        {"nil entry", seal(raw([](wire::Writer& out) {
             out.WriteMapHeader(1);
             out.WriteString("infos");
             out.WriteArrayHeader(1);
             out.WriteNil();
         })),
         1},
        {"nil path", seal(raw([&](wire::Writer& out) {
             out.WriteMapHeader(1);
             out.WriteString("infos");
             out.WriteArrayHeader(1);
             entry(out, std::nullopt);
         })),
         1},
        {"a path twice", seal(raw([&](wire::Writer& out) {
             // Each of the two entries is well formed; the repeated path alone makes the file
             // count as damaged.
             out.WriteMapHeader(1);
             out.WriteString("infos");
             out.WriteArrayHeader(2);
             entry(out, "a");
             entry(out, "a");
         })),
         1},
    };
    for (const auto& damage : damaged) {
        SCOPED_TRACE(damage.what);
        // Written before Restart, because the file is read during start-up. The previous pass
        // ended with it deleted.
        yk::ReplaceFile(file, damage.bytes);
        auto& again = Restart();
        EXPECT_TRUE(again.StoredVersion().infos.empty());
        EXPECT_FALSE(again.StoredHash("Characters/hero.asset"));
        EXPECT_FALSE(fs::exists(file)) << "a damaged file is deleted";
        ExpectErrors(damage.errors);
    }

    // Clearing deletes the file even when it is read-only.
    auto& last = ExternalResources::Instance();
    // The last Restart left this instance without a catalogue, and UpdateAsset needs one to find
    // the path.
    Wait(last.UpdateManifest());
    Wait(ExternalResources::UpdateAsset("Common/base.asset"));
    ASSERT_TRUE(fs::exists(file));
    // Leaves the file with nothing but the owner's read permission.
    fs::permissions(file, fs::perms::owner_read);
    last.ClearVersion();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(last.StoredVersion().infos.empty());
}

TEST_F(ExternalResourcesTest, StaleCacheFilesGoAndNothingBehindALinkIsTouched) {
    // The folder is filled before Start, since the clean-up happens when the catalogue is set.
    fs::create_directories(_install / "old");
    yk::ReplaceFile(_install / "old" / "stale.package", std::string_view("x"));
    yk::ReplaceFile(_install / "notes.txt", std::string_view("kept"));
    Testing::TemporaryFolder outside("yk-external-outside");
    yk::ReplaceFile(outside.path / "theirs.package", std::string_view("not ours"));
    // The target holds a .package file that no catalogue lists. A clean-up that walked through the
    // link would take it for stale and delete it.
    fs::create_directory_symlink(outside.path, _install / "link");
    auto& resources = Start();  // setting the catalogue cleans the cache
    EXPECT_FALSE(fs::exists(_install / "old")) << "the stale package and then its empty folder";
    EXPECT_TRUE(fs::exists(_install / "notes.txt"));
    EXPECT_TRUE(fs::exists(_install / "AssetInfoManifest.package"));
    EXPECT_TRUE(fs::exists(outside.path / "theirs.package"));

    Wait(ExternalResources::UpdateAsset("Common/base.asset"));
    // Goes further than the clean-up in Start: notes.txt, the catalogue file and the link go as
    // well, and just the install folder itself remains.
    resources.CleanCache();
    EXPECT_TRUE(fs::is_directory(_install));
    EXPECT_TRUE(fs::is_empty(_install));
    EXPECT_TRUE(fs::exists(outside.path / "theirs.package"));
    // The package was downloaded a moment ago, so its entry is due again because cleaning the
    // cache also forgot the recorded hash.
    EXPECT_TRUE(resources.GetUpdateRequired("Common").size() == 1u);
}

TEST_F(ExternalResourcesTest, TheApplicationCacheKeepsSubFoldersAndNeverFollowsALink) {
    const auto persistent = _folder.path / "persistent", cache = _folder.path / "cache";
    // LocalData will hold a file and has to stay with its content, while the folder without one is
    // expected to go.
    fs::create_directories(persistent / "LocalData");
    fs::create_directories(persistent / "empty");
    fs::create_directories(cache);
    yk::ReplaceFile(persistent / "LocalData" / "save", std::string_view("keep"));
    yk::ReplaceFile(persistent / "loose.txt", std::string_view("x"));
    // A loose file has to be deleted even when it is read-only.
    fs::permissions(persistent / "loose.txt", fs::perms::owner_read);
    yk::ReplaceFile(cache / "loose.bin", std::string_view("x"));
    Testing::TemporaryFolder outside("yk-appcache-outside");
    yk::ReplaceFile(outside.path / "theirs", std::string_view("not ours"));
    fs::create_directory_symlink(outside.path, persistent / "link");
    fs::create_symlink(outside.path / "theirs", cache / "file-link");
    // The pipeline was never started: its clean-up deletes no file of its own, here or in the working folder.
    const auto previous = fs::current_path();
    // The working folder belongs to the whole process, so the old one is saved above and put back
    // after the clean-up. Left as it is, it would point into a folder that is removed when this
    // test ends.
    fs::current_path(outside.path);
    yk::ReplaceFile(outside.path / "ExternalResources.version", std::string_view("v"));
    yk::Folders::SetCurrent({persistent, cache, _folder.path});

    auto done = Wait(ApplicationCache::ApplicationCache::Clean());
    fs::current_path(previous);
    EXPECT_EQ(done.values.size(), 1u);
    EXPECT_TRUE(fs::exists(persistent / "LocalData" / "save"));
    EXPECT_FALSE(fs::exists(persistent / "loose.txt"));
    EXPECT_FALSE(fs::exists(persistent / "empty"));
    EXPECT_FALSE(fs::exists(cache / "loose.bin"));
    // symlink_status looks at the link itself. A plain exists follows it, and a link left behind
    // with its target deleted would then read as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "file-link"))) << "the link goes";
    EXPECT_TRUE(fs::exists(outside.path / "theirs")) << "what it points to stays";
    EXPECT_TRUE(fs::exists(outside.path / "ExternalResources.version"));

    // With both folders missing it takes two frames and completes.
    yk::Folders::SetCurrent({_folder.path / "none-1", _folder.path / "none-2", _folder.path});
    // Set on completion, so the two single frames below show that the stream ends on the second
    // frame and not on the first.
    bool finished = false;
    ApplicationCache::ApplicationCache::Clean().Subscribe([](const yk::Unit&) {}, nullptr, [&] { finished = true; });
    Frames(1);
    EXPECT_FALSE(finished);
    Frames(1);
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace OrvLib::Modules::ExternalResources
