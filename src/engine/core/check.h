#pragma once
// Checks of what must hold: the engine's and the game's invariants, on in every build the tests
// and CI use (RelWithDebInfo, Debug, the sanitizer build) and compiled out only in a player's
// release build (CMake's RIMSHOT_CHECKS: AUTO turns them off for CMAKE_BUILD_TYPE=Release alone,
// which then defines RIMSHOT_CHECKS_OFF for every target). NDEBUG has no say.

namespace engine {

/// Whether RIMSHOT_ASSERT checks its condition in this build (false only in a player's release).
#if defined(RIMSHOT_CHECKS_OFF)
inline constexpr bool kChecksOn = false;
#else
inline constexpr bool kChecksOn = true;
#endif

namespace detail {
/// Writes one line to stderr, `FILE:LINE: check failed: COND: WHAT`, and aborts the process.
/// Used by RIMSHOT_ASSERT, and by what must stop the process in every build (a dead handle).
[[noreturn]] void check_failed(const char* file, int line, const char* cond, const char* what) noexcept;
}  // namespace detail

}  // namespace engine

/// RIMSHOT_ASSERT(cond, "what must hold"): false cond: one stderr line (file:line, cond, message), then abort.
#if defined(RIMSHOT_CHECKS_OFF)
// Off: the condition is still compiled (what it names stays used) but never evaluated.
#define RIMSHOT_ASSERT(cond, what) static_cast<void>(sizeof(!(cond)))
#else
#define RIMSHOT_ASSERT(cond, what) \
    (static_cast<bool>(cond) ? static_cast<void>(0) : ::engine::detail::check_failed(__FILE__, __LINE__, #cond, what))
#endif
