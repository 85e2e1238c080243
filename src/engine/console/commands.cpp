/*
 * Keeps commands in one vector sorted by name and runs typed lines against it. add() keeps the
 * order and the names unique; find() needs that order for its binary search, and complete() gets
 * sorted output from it. run() cuts the first word off the line, looks it up with find() and hands
 * the handler the remainder. Failures come back as text, a handler's exceptions included.
 */
#include "engine/console/commands.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Blanks are refused because run() ends the name at the first one, so such a command could never
// be called. Bytes from 0x80 up pass; without the cast they would be negative where char is
// signed, and fail.
bool valid_name(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
}

}  // namespace

std::vector<std::string> CommandRegistry::split(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        const size_t s = i;
        while (i < text.size() && !blank(text[i])) ++i;
        // Trailing blanks leave i == s at the end of the text, which adds no empty word.
        if (i > s) out.emplace_back(text.substr(s, i - s));
    }
    return out;
}

bool CommandRegistry::add(std::string name, std::string help, Handler run) {
    if (!valid_name(name) || !run) return false;
    // Finds either the command of that name or the place where inserting keeps the order.
    auto it = std::lower_bound(commands_.begin(), commands_.end(), name,
                               [](const Command& c, const std::string& n) { return c.name < n; });
    if (it != commands_.end() && it->name == name) {
        it->help = std::move(help);
        it->run = std::move(run);
    } else {
        commands_.insert(it, Command{std::move(name), std::move(help), std::move(run)});
    }
    return true;
}

bool CommandRegistry::remove(std::string_view name) {
    auto it = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.name == name; });
    if (it == commands_.end()) return false;
    commands_.erase(it);
    return true;
}

// The pointer is into the vector, so a later add() or remove() can invalidate it.
const CommandRegistry::Command* CommandRegistry::find(std::string_view name) const {
    auto it = std::lower_bound(commands_.begin(), commands_.end(), name,
                               [](const Command& c, std::string_view n) { return c.name < n; });
    return it != commands_.end() && it->name == name ? &*it : nullptr;
}

std::vector<std::string> CommandRegistry::complete(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const Command& c : commands_)
        if (c.name.compare(0, prefix.size(), prefix) == 0) out.push_back(c.name);
    return out;
}

std::string CommandRegistry::run(std::string_view line, std::ostream& out) const {
    line = trim(line);
    if (line.empty()) return "";
    size_t end = 0;
    while (end < line.size() && !blank(line[end])) ++end;
    // "set  a b " gives the name "set", the words "a" and "b", and the rest "a b".
    CommandCall call{std::string(line.substr(0, end)), split(line.substr(end)), std::string(trim(line.substr(end))),
                     out};
    const Command* c = find(call.name);
    if (!c) return "unknown command '" + call.name + "' (help lists them)";
    // A copy: a handler may replace or remove commands, this one among them.
    const Handler run = c->run;
    try {
        return run(call);
    } catch (const std::exception& e) { return call.name + ": " + e.what(); } catch (...) {
        return call.name + ": failed";
    }
}

}  // namespace engine
