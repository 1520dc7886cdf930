// The game's file downloader: one download for each master file, into the cache folder. A failure is logged and
// ends that download; nothing is retried.
#pragma once

#include <exception>
#include <string_view>

#include "resources/file_downloader.h"
#include "resources/master_module.h"

/// A download of the game's: the base request as it stands (30 s, the file named after the address).
class AppDownloadRequest : public OrvLib::Modules::Networking::DownloadRequest {};

/// Made once by the game manager. Each download completes when its file is written.
class AppFileDownloader : public OrvLib::Modules::Networking::FileDownloader<AppDownloadRequest> {
public:
    // The named downloads differ only in the path they hand to Fetch. Each path starts with a
    // slash and is a literal, so the view stays valid for the whole run.
    yk::Observable<yk::Unit> DownloadLoginBonusMaster() { return Fetch("/Master/LoginBonusMaster.master"); }
    yk::Observable<yk::Unit> DownloadLoginBonusDetailMaster() { return Fetch("/Master/LoginBonusDetailMaster.master"); }
    yk::Observable<yk::Unit> DownloadNewsMaster() { return Fetch("/Master/NewsMaster.master"); }
    yk::Observable<yk::Unit> DownloadHelpMaster() { return Fetch("/Master/HelpMaster.master"); }
    yk::Observable<yk::Unit> DownloadChapterMaster() { return Fetch("/Master/ChapterMaster.master"); }
    yk::Observable<yk::Unit> DownloadCharacterMaster() { return Fetch("/Master/CharacterMaster.master"); }
    // Levels and skills are files of their own: DownloadCharacterMaster brings neither, so a
    // caller that needs them must start these downloads too.
    yk::Observable<yk::Unit> DownloadCharacterLevelMaster() { return Fetch("/Master/CharacterLevelMaster.master"); }
    yk::Observable<yk::Unit> DownloadCharacterSkillMaster() { return Fetch("/Master/CharacterSkillMaster.master"); }
    yk::Observable<yk::Unit> DownloadStageNodeMaster() { return Fetch("/Master/StageNodeMaster.master"); }
    yk::Observable<yk::Unit> DownloadStageMaster() { return Fetch("/Master/StageMaster.master"); }
    yk::Observable<yk::Unit> DownloadStageMissionMaster() { return Fetch("/Master/StageMissionMaster.master"); }
    yk::Observable<yk::Unit> DownloadMonsterStatusMaster() { return Fetch("/Master/MonsterStatusMaster.master"); }
    yk::Observable<yk::Unit> DownloadMonsterDropMaster() { return Fetch("/Master/MonsterDropMaster.master"); }
    yk::Observable<yk::Unit> DownloadTreasureMaster() { return Fetch("/Master/TreasureMaster.master"); }
    yk::Observable<yk::Unit> DownloadItemMaster() { return Fetch("/Master/ItemMaster.master"); }
    yk::Observable<yk::Unit> DownloadOrbShopMaster() { return Fetch("/Master/OrbShopMaster.master"); }
    yk::Observable<yk::Unit> DownloadFashionShopMaster() { return Fetch("/Master/FashionShopMaster.master"); }
    yk::Observable<yk::Unit> DownloadOtherShopMaster() { return Fetch("/Master/OtherShopMaster.master"); }
    yk::Observable<yk::Unit> DownloadEquipmentMaster() { return Fetch("/Master/EquipmentMaster.master"); }
    // Also separate from the equipment file; each call here asks for one path and reports on that
    // path alone.
    yk::Observable<yk::Unit> DownloadEquipmentStatusMaster() { return Fetch("/Master/EquipmentStatusMaster.master"); }
    yk::Observable<yk::Unit> DownloadMissionDetailsMaster() { return Fetch("/Master/MissionDetailsMaster.master"); }
    yk::Observable<yk::Unit> DownloadMissionMaster() { return Fetch("/Master/MissionMaster.master"); }
    yk::Observable<yk::Unit> DownloadTipsMaster() { return Fetch("/Master/TipsMaster.master"); }

    // Takes the path from the master type instead of a literal. If the file name for T is
    // "ItemMaster.master", the path becomes "/Master/ItemMaster.master", the same one
    // DownloadItemMaster asks for.
    template <class T>
    yk::Observable<yk::Unit> DownloadMaster() {
        // The joined string is a temporary that dies when this statement ends, so nothing that
        // Fetch returns may still hold the view.
        return Fetch("/Master/" + OrvLib::Modules::Master::MasterManager::GetMasterFileName<T>());
    }

protected:
    // Logs the written file's path and the elapsed milliseconds; it leaves the request and its
    // result alone.
    void OnComplete(AppDownloadRequest& request, double totalMilliseconds) override;
    /// Not used by this game.
    [[noreturn]] void OnError(AppDownloadRequest& request, std::exception_ptr error) override;
    // Answers Cancel whatever the error is, without asking the player. The address and the reason
    // go to the engine's log first, since the answer itself carries neither.
    yk::Observable<RequestErrorHandle> WaitErrorHandling(AppDownloadRequest& request,
                                                         std::exception_ptr error) override;
    /// Never reached, since nothing is retried.
    [[noreturn]] void OnRetryLimit(AppDownloadRequest& request) override;

private:
    // The single way in for the downloads above, so a change of target folder belongs here. The
    // cache folder is looked up at each call, not stored.
    yk::Observable<yk::Unit> Fetch(std::string_view relativePath);
};
