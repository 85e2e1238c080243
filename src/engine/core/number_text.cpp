#include "engine/core/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace portable {

std::string shortest_text(float v) {
    char buf[48];
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // Nine significant digits always read back as the same float; fewer often do.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    // %g turns to the exponent form as soon as the digits run out; a whole number may still be
    // as short written out ("120", not "1.2e+02"), which is the form to_chars picks then.
    std::string text = buf;
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.0f", double(v));
        if (std::strtof(fixed, nullptr) == v && std::string(fixed).size() <= text.size()) text = fixed;
    }
    return text;
}

namespace {
// Whether `text` starts as std::from_chars would read it: a digit, a '.', "inf" or "nan", or
// a '-' before one of those.
bool plain_start(std::string_view text) {
    std::string_view t = text;
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    if (t.empty()) return false;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return false;
    return (t.front() >= '0' && t.front() <= '9') || t.front() == '.' || t.front() == 'i' || t.front() == 'I' ||
           t.front() == 'n' || t.front() == 'N';
}

template <class T>
bool read_whole(std::string_view text, T& out, T (*convert)(const char*, char**)) {
    if (!plain_start(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T v = convert(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = v;
    return true;
}
double to_double(const char* s, char** end) { return std::strtod(s, end); }
float to_float(const char* s, char** end) { return std::strtof(s, end); }
}  // namespace

bool read_number(std::string_view text, float& out) { return read_whole(text, out, to_float); }
bool read_number(std::string_view text, double& out) { return read_whole(text, out, to_double); }

}  // namespace portable

#if defined(__cpp_lib_to_chars)

std::string shortest_text(float v) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {
template <class T>
bool from_chars_whole(std::string_view text, T& out) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}
}  // namespace

bool read_number(std::string_view text, float& out) { return from_chars_whole(text, out); }
bool read_number(std::string_view text, double& out) { return from_chars_whole(text, out); }

#else

std::string shortest_text(float v) { return portable::shortest_text(v); }
bool read_number(std::string_view text, float& out) { return portable::read_number(text, out); }
bool read_number(std::string_view text, double& out) { return portable::read_number(text, out); }

#endif

}  // namespace engine
