#pragma once
// The driver's state: one JSON object describing the running game. Fields are only ever
// added (the README lists them); the game's hooks add theirs after the engine's.
#include <nlohmann/json.hpp>

namespace engine {
class Store;
}

namespace rimshot {

class Session;

/// The state of the running application (the session must be running).
nlohmann::json build_state(Session& session);
/// The store as JSON: every key, ints as integers, floats as numbers, texts as strings.
nlohmann::json store_json(const engine::Store& store);

}  // namespace rimshot
