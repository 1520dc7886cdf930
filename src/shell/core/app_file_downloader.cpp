/*
 * Supplies the game's half of the base downloader: Fetch builds a request for the current cache
 * folder and starts it, and the overrides answer what the base reports back. A finished file only
 * logs its time, while a failure is logged and answered with Cancel.
 */
#include "shell/core/app_file_downloader.h"

#include <fmt/format.h>

#include "framework/debug.h"
#include "platform/os/files.h"
#include "platform/os/log.h"

yk::Observable<yk::Unit> AppFileDownloader::Fetch(std::string_view relativePath) {
    return Download(SetupDownloadRequest(relativePath, yk::Folders::Current().cache));
}

void AppFileDownloader::OnComplete(AppDownloadRequest& request, double totalMilliseconds) {
    Debug::Log(fmt::format("{} Download Complete:{}ms", request.FilePath().string(), totalMilliseconds));
}

void AppFileDownloader::OnError(AppDownloadRequest&, std::exception_ptr) {
    throw std::logic_error("AppFileDownloader.OnError is not implemented");
}

yk::Observable<AppFileDownloader::RequestErrorHandle> AppFileDownloader::WaitErrorHandling(AppDownloadRequest& request,
                                                                                           std::exception_ptr error) {
    // Straight to the engine's log, so that a release build keeps the reason too.
    try {
        // An exception_ptr can be read only by rethrowing it. A null one skips both handlers, so
        // nothing is logged, yet the answer is still Cancel.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        yk::Log::Error("{}: {}", request.Url(), e.what());
    } catch (...) {
        yk::Log::Error("{}: the download failed", request.Url());
    }
    return yk::Return(RequestErrorHandle::Cancel);
}

void AppFileDownloader::OnRetryLimit(AppDownloadRequest&) {
    throw std::logic_error("AppFileDownloader.OnRetryLimit is not implemented");
}
