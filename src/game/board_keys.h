#pragma once
// Where the world board's settings live in the settings store: the switch (which the menu's
// switch and the records screen's both turn) and the server's address (which the command
// line's --board sets). What the board feature keeps beside them is its own (board_queue.h).
namespace rimshot::board {

inline constexpr const char* kEnabledKey = "board.enabled";  ///< int: 1 sends runs; anything else nothing
inline constexpr const char* kUrlKey = "board.url";          ///< text: the server's address

}  // namespace rimshot::board
