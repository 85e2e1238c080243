#pragma once
// Plain debug lines. Kept in memory (tests read them back) and written to stderr when verbose.
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    /// Records one debug line.
    void debug(std::string line);
    /// Records one line that says something went wrong inside the engine ("error: ..."); it
    /// always reaches stderr, verbose or not.
    void error(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }
    void set_verbose(bool v) { verbose_ = v; }

private:
    std::vector<std::string> lines_;
    bool verbose_ = false;
};

}  // namespace engine
