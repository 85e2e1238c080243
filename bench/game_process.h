#pragma once
// Starting the game binary (or any program) from a benchmark: its script comes in through standard
// input, written whole and closed before the process starts, so nothing waits on this side; its
// standard output is a pipe the caller reads and closes.
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

struct Child {
    pid_t pid = 0;  // 0: not started
    int out = -1;   // the child's standard output
};

inline Child spawn_with_input(std::vector<std::string> words, char* const* envp, const std::string& input) {
    Child c;
    int in[2], out[2];
    if (pipe(in) != 0) return c;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return c;
    }
    const bool written = write(in[1], input.data(), input.size()) == ssize_t(input.size());
    close(in[1]);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_t pid = 0;
    const int rc = written ? posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp) : -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return c;
    }
    c.pid = pid;
    c.out = out[0];
    return c;
}

}  // namespace bench
