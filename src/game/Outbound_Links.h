#pragma once
// Every address the game may send the player to, in one place: the game's own page in the app
// store and the maker's page there. Both are build settings (RIMSHOT_GAME_PAGE and
// RIMSHOT_MAKER_PAGE, empty unless the build sets them). An address leaves the game only when it
// passes Is_Valid, and only as data handed to the platform's link opener, never through a shell.
#include <string>
#include <string_view>

namespace rimshot::links {

/// The game's own page in the app store, as the build set it ("" when unset).
std::string_view Game_Page_Setting();
/// The maker's page in the app store, as the build set it ("" when unset).
std::string_view Maker_Page_Setting();

/// Whether an address may be opened: "https://", a host of letters, digits, dots and dashes
/// (an optional ":port" after it), then nothing or a path, query or fragment; no blanks,
/// control characters, quotes, angle brackets or backslashes anywhere.
bool Is_Valid(std::string_view url);

}  // namespace rimshot::links
