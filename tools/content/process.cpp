/*
 * Runs a child program and gathers what it prints through one pipe. RunProcess points the child's
 * output at the write end, reads until no copy of that end is left open, and only then collects
 * the exit status. The two small structs release the descriptors and the spawn actions on every
 * way out, exceptions included.
 */
#include "content/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "content/content_step.h"

extern char** environ;

namespace yk::content {
namespace {

/// Closes a descriptor once, however the function is left.
struct Descriptor {
    int fd = -1;
    ~Descriptor() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw BuildError("no program to run");
    // Close-on-exec, so that programs started at the same time by other threads do not inherit the pipe and keep
    // it open after this one has finished.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw BuildError(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
    Descriptor reader{ends[0]}, writer{ends[1]};

    FileActions files;
    // With /dev/null as its input, a program that reads it meets end of file at once instead of
    // waiting for someone to type.
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies that dup2 makes lack close-on-exec, so 1 and 2 stay open in the program while the
    // pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&files.actions, writer.fd, 1);
    posix_spawn_file_actions_adddup2(&files.actions, writer.fd, 2);

    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
    if (error != 0) throw BuildError(fmt::format("cannot run {}: {}", arguments[0], std::strerror(error)));
    // While this process held the write end open, the loop below would never see end of file.
    writer.Close();

    ProcessResult result;
    char buffer[4096];
    for (;;) {
        // The output is drained before the wait, since a program blocked on a full pipe would
        // never exit.
        ssize_t count = ::read(reader.fd, buffer, sizeof buffer);
        if (count > 0) {
            result.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace yk::content
