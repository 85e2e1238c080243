#pragma once
// What the store asks of a database: run one of its prepared queries with its parameters and
// hand back the rows as texts (NULL as none), alone or inside a transaction. A failure throws
// std::runtime_error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/store_sql.h"

namespace rimshot::board {

using Param = std::variant<int64_t, std::string>;
using Row = std::vector<std::optional<std::string>>;

class Db {
public:
    virtual ~Db() = default;
    virtual std::vector<Row> exec(sql::Query q, const std::vector<Param>& params) = 0;
    /// The queries run between begin() and commit() stand or fall together; rollback() drops
    /// them (after a failure too).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

/// A query's text in a dialect: its claim lock and its player lock.
std::string query_text(sql::Query q, const char* lock, const char* player_lock);

/// Every `key` in `text` replaced by `value`.
std::string with_dialect(std::string text, const std::string& key, const std::string& value);

/// nullptr with one line in `error` when the place cannot be opened or its schema made.
std::unique_ptr<Db> open_sqlite(const std::string& path, std::string& error);
std::unique_ptr<Db> open_postgres(const std::string& url, std::string& error);

}  // namespace rimshot::board
