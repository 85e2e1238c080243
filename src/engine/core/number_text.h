#pragma once
// Floats as text and back, the way std::to_chars / std::from_chars do it: the shortest decimal
// that reads back as the same float, and whole-text reads. Standard libraries without the
// floating-point forms of those calls (the browser build's) get the same results from the C
// library's formatting, in `portable`.
#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal text that reads back as exactly `v` ("0.7", "1e+20", "-0", "inf", "nan").
std::string shortest_text(float v);
/// Reads the whole of `text` as a number, as std::from_chars does (no spaces, no '+', no hex
/// prefix); false, `out` untouched, when any of it is not the number or it is out of range.
bool read_number(std::string_view text, float& out);
bool read_number(std::string_view text, double& out);

namespace portable {
/// What the calls above do without the standard library's floating-point conversions.
std::string shortest_text(float v);
bool read_number(std::string_view text, float& out);
bool read_number(std::string_view text, double& out);
}  // namespace portable

}  // namespace engine
