#pragma once
// A scratch folder for one test: made fresh, empty and of its own, removed with everything in it
// when the test is done with it.
#include <filesystem>
#include <string>

namespace testkit {

/// A new folder under the system's temporary one, `rimshot-TAG-XXXXXX`, the last part made up
/// by mkdtemp: a name no folder had, so nothing left by an earlier run (one killed before its
/// clean-up, even one with this process's number) can be in it, and two of them in one process
/// never share. The folder and everything in it go with the object.
class ScratchDir {
public:
    /// Tagged with the running test's name (or "test" outside one).
    ScratchDir();
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// The path of `name` in the folder (nothing is made).
    std::string file(const std::string& name) const;
    /// Writes `text` to the file `name` in the folder, as bytes; its path.
    std::string write(const std::string& name, const std::string& text) const;

    const std::filesystem::path path;
};

}  // namespace testkit
