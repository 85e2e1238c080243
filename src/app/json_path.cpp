/*
 * Turns a typed path into steps, walks a JSON value along them and compares what it finds with
 * another value. A path goes through parse_path into a list of key and index steps, which lookup
 * follows from the root; parse_op reads the operator that compare then applies. Bad input comes
 * back as false or null rather than as an exception, and no state is kept between calls. Equality
 * and ordering of numbers both go through number_order, so they share one tolerance.
 */
#include "app/json_path.h"

#include <algorithm>
#include <cmath>

namespace rimshot {

using nlohmann::json;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_name_char(char c) { return !is_blank(c) && c != '.' && c != '[' && c != ']' && c != '"'; }

// A JSON string literal starting at text[pos] == '"'; leaves pos after the closing quote.
bool read_quoted(std::string_view text, size_t& pos, std::string& out) {
    // On failure pos has moved and may lie past the end of the text, so the caller must give up on
    // the path.
    size_t start = pos++;
    while (pos < text.size() && text[pos] != '"') {
        // An escaped character is stepped over, so in "a\"b" the middle quote does not end the
        // literal.
        if (text[pos] == '\\') ++pos;
        ++pos;
    }
    if (pos >= text.size()) return false;
    ++pos;
    // The JSON parser decodes the escapes; with its exceptions off, a bad one such as \q gives a
    // discarded value, which is not a string.
    json j = json::parse(text.substr(start, pos - start), nullptr, false);
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

}  // namespace

bool parse_path(std::string_view text, size_t& pos, std::vector<PathStep>& out, std::string& error) {
    out.clear();
    size_t begin = pos;
    bool need_name = true;  // at the start or after '.'
    // For example, popups[0].name gives three steps: key popups, index 0, key name.
    while (pos < text.size() && !is_blank(text[pos])) {
        char c = text[pos];
        if (c == '[') {
            ++pos;
            PathStep step;
            if (pos < text.size() && text[pos] == '"') {
                if (!read_quoted(text, pos, step.key)) {
                    error = "bad quoted key in path '" + std::string(text.substr(begin)) + "'";
                    return false;
                }
            } else {
                size_t d = pos;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
                // At most nine digits, leading zeros included, keep the index below 1000000000, so
                // stoul cannot overflow.
                if (d == pos || pos - d > 9) {
                    error =
                        "bad index in path '" + std::string(text.substr(begin)) + "' (use [0], [1], ... or [\"key\"])";
                    return false;
                }
                step.is_index = true;
                step.index = std::stoul(std::string(text.substr(d, pos - d)));
            }
            if (pos >= text.size() || text[pos] != ']') {
                error = "missing ] in path '" + std::string(text.substr(begin)) + "'";
                return false;
            }
            ++pos;
            out.push_back(std::move(step));
            // With no name due, a[0]b is refused while a[0].b and a[0][1] go on.
            need_name = false;
        } else if (c == '.') {
            if (need_name) {
                error = "empty name in path '" + std::string(text.substr(begin)) + "'";
                return false;
            }
            ++pos;
            need_name = true;
            // Checked here because the loop would simply end after a trailing dot, and the bracket
            // branch does not look at need_name, so a.["b"] would pass.
            if (pos >= text.size() || is_blank(text[pos]) || text[pos] == '[') {
                error = "empty name in path '" + std::string(text.substr(begin)) + "'";
                return false;
            }
        } else if (is_name_char(c)) {
            if (!need_name) {
                error = "expected . or [ in path '" + std::string(text.substr(begin)) + "'";
                return false;
            }
            size_t s = pos;
            while (pos < text.size() && is_name_char(text[pos])) ++pos;
            out.push_back(PathStep{false, 0, std::string(text.substr(s, pos - s))});
            need_name = false;
        } else {
            // Only a stray ] or " gets this far.
            error = "unexpected '" + std::string(1, c) + "' in path '" + std::string(text.substr(begin)) + "'";
            return false;
        }
    }
    if (out.empty()) {
        error = "missing path";
        return false;
    }
    return true;
}

json lookup(const json& root, const std::vector<PathStep>& path) {
    // Walking by pointer copies just the final value. An empty path gives the whole root, and a
    // stored null looks the same as a missing step.
    const json* cur = &root;
    for (const PathStep& s : path) {
        if (s.is_index) {
            if (!cur->is_array() || s.index >= cur->size()) return nullptr;
            cur = &(*cur)[s.index];
        } else {
            if (!cur->is_object()) return nullptr;
            auto it = cur->find(s.key);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        }
    }
    return *cur;
}

// When nothing matches, op keeps the value it had.
bool parse_op(std::string_view s, CompareOp& op) {
    if (s == "==") op = CompareOp::eq;
    else if (s == "!=") op = CompareOp::ne;
    else if (s == "<") op = CompareOp::lt;
    else if (s == "<=") op = CompareOp::le;
    else if (s == ">") op = CompareOp::gt;
    else if (s == ">=") op = CompareOp::ge;
    else return false;
    return true;
}

const char* op_text(CompareOp op) {
    switch (op) {
        case CompareOp::eq: return "==";
        case CompareOp::ne: return "!=";
        case CompareOp::lt: return "<";
        case CompareOp::le: return "<=";
        case CompareOp::gt: return ">";
        case CompareOp::ge: return ">=";
    }
    return "?";
}

namespace {

bool is_int(const json& j) { return j.is_number_integer() || j.is_number_unsigned(); }

// -1, 0 or 1; integers exactly, otherwise equal within a relative 1e-6 (the state's times are
// sums of float frame steps, so 60 frames read 1.0000001 seconds, which a script means as 1).
int number_order(const json& a, const json& b) {
    if (is_int(a) && is_int(b)) {
        if (a.is_number_unsigned() || b.is_number_unsigned()) {
            // Mixed signs cannot overflow this way: a negative value is below any unsigned one.
            if (a.is_number_integer() && a.get<int64_t>() < 0) return -1;
            if (b.is_number_integer() && b.get<int64_t>() < 0) return 1;
            uint64_t x = a.get<uint64_t>(), y = b.get<uint64_t>();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        int64_t x = a.get<int64_t>(), y = b.get<int64_t>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x = a.get<double>(), y = b.get<double>();
    // The floor of 1.0 makes the tolerance an absolute 1e-6 for small values; near 1000 it grows
    // to 0.001, so 1000.0005 equals 1000.
    double tol = 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    if (std::fabs(x - y) <= tol) return 0;
    return x < y ? -1 : 1;
}

bool deep_equal(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return number_order(a, b) == 0;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!deep_equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b is enough; the order of keys does not
        // matter.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !deep_equal(*it, *other)) return false;
        }
        return true;
    }
    // Strings, booleans, nulls and values of different kinds end here; 1 and "1" are not equal.
    return a == b;
}

}  // namespace

bool compare(const json& actual, CompareOp op, const json& expected) {
    if (op == CompareOp::eq) return deep_equal(actual, expected);
    if (op == CompareOp::ne) return !deep_equal(actual, expected);
    // Strings order by their bytes, so "10" comes before "9". For mixed kinds both < and >= are
    // false, so one is not the negation of the other.
    int order = 0;
    if (actual.is_number() && expected.is_number()) order = number_order(actual, expected);
    else if (actual.is_string() && expected.is_string())
        order = actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
    else return false;
    switch (op) {
        case CompareOp::lt: return order < 0;
        case CompareOp::le: return order <= 0;
        case CompareOp::gt: return order > 0;
        case CompareOp::ge: return order >= 0;
        default: return false;
    }
}

// Indent -1 keeps the text on one line, and the false leaves valid non-ASCII characters unescaped.
std::string json_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace rimshot
