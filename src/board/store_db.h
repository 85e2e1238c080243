#pragma once
// What the store asks of a database: run one of its prepared queries with its parameters and
// hand back the rows as texts (NULL as none). A failure throws std::runtime_error.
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
};

/// Every `key` in `text` replaced by `value`.
std::string with_dialect(std::string text, const std::string& key, const std::string& value);

/// nullptr with one line in `error` when the place cannot be opened or its schema made.
std::unique_ptr<Db> open_sqlite(const std::string& path, std::string& error);
std::unique_ptr<Db> open_postgres(const std::string& url, std::string& error);

}  // namespace rimshot::board
