#pragma once
// Plain debug lines. Kept in memory (tests read them back) and written to stderr when verbose.
#include <cstdint>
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
    /// The latest lines (bounded: the oldest are let go in a long run).
    const std::vector<std::string>& lines() const { return lines_; }
    /// How many lines have been recorded since the start, let go or not (readers that follow
    /// the log, such as the console, take what came after the count they last saw).
    uint64_t written() const { return written_; }
    void set_verbose(bool v) { verbose_ = v; }

private:
    std::vector<std::string> lines_;
    bool verbose_ = false;
    uint64_t written_ = 0;
};

}  // namespace engine
