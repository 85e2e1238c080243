#pragma once
// Paths into the driver's JSON state, as `print` and `expect` take them:
//     time.game   store["best.score"]   popups[0].name   ["top level key"]
// the comparison of a value found there with a JSON literal, and the one way the driver turns
// JSON into text.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rimshot {

struct PathStep {
    bool is_index = false;
    size_t index = 0;
    std::string key;
};

/// Parses a path starting at `pos`; stops at the first blank outside brackets and leaves
/// `pos` there. Returns false (with `error` set) for a malformed or empty path.
bool parse_path(std::string_view text, size_t& pos, std::vector<PathStep>& out, std::string& error);
/// The value at the path, or null when any step is missing or of the wrong kind.
nlohmann::json lookup(const nlohmann::json& root, const std::vector<PathStep>& path);

enum class CompareOp { eq, ne, lt, le, gt, ge };
/// Reads "==", "!=", "<", "<=", ">", ">="; false for anything else.
bool parse_op(std::string_view s, CompareOp& op);
const char* op_text(CompareOp op);
/// Whether `actual OP expected` holds. Numbers compare by value (integers exactly, otherwise
/// within 1e-6 relative); == and != compare any JSON values (numbers inside arrays and objects
/// by value too); the order operators need two numbers or two strings, else they are false.
bool compare(const nlohmann::json& actual, CompareOp op, const nlohmann::json& expected);

/// One line of JSON text. Texts that are not valid UTF-8 (a stored text, a device model from
/// the command line) are printed with U+FFFD in place of each bad byte instead of failing.
std::string json_text(const nlohmann::json& value);

}  // namespace rimshot
