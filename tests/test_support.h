#pragma once
// Small helpers the engine and game tests share.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <source_location>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/wait.h>

#include <unistd.h>

/// What a test relies on being there: need(p) is p, and a null p fails the test on the spot with
/// the line that needed it (thrown, so the test stops there and the framework reports it).
template <class T>
T* need(T* p, std::source_location at = std::source_location::current()) {
    if (!p) throw std::runtime_error(std::string("missing at ") + at.file_name() + ":" + std::to_string(at.line()));
    return p;
}

/// A file's bytes (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

/// A fresh folder under the system's temporary one, named after `tag` and the process, removed
/// with everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("rimshot-" + tag + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    /// Writes a file in the folder; its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
    std::filesystem::path path;
};

/// What a run of a program left: its exit code (128 + the signal when one ended it) and output.
struct ProgramRun {
    int code = -1;
    std::string out, err;
    /// stdout split into lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

/// `s` as one word for the shell, whatever it holds.
inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs `program` with `args` and no input (after `env`, a prefix of VAR=value words); its
/// output passes through files in `dir`.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& dir, const std::string& env = "") {
    std::string cmd = env + (env.empty() ? "" : " ") + shell_quote(program);
    for (const std::string& a : args) cmd += " " + shell_quote(a);
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    cmd += " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string()) + " </dev/null";
    const int status = std::system(cmd.c_str());
    ProgramRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}
