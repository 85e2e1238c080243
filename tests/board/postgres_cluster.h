#pragma once
// A scratch PostgreSQL cluster for the board's tests: made with initdb in a folder of its own,
// listening only on a socket in that folder, stopped and removed at the end. Where the server's
// programs are not installed (or cannot be run as another user than root), it says why and the
// tests that need it skip.
#include <memory>
#include <string>

namespace boardtest {

class PostgresCluster {
public:
    /// The one cluster of this test process, started on first use; nullptr with `why` when there
    /// can be none here.
    static PostgresCluster* shared(std::string& why);
    ~PostgresCluster();

    /// A fresh, empty database in the cluster; its connection URL.
    std::string fresh_database();
    /// Runs SQL statements on the database `url` (one fresh_database made) with psql; false with
    /// `why` when they fail.
    bool run_sql(const std::string& url, const std::string& statements, std::string& why);

    struct State;

private:
    PostgresCluster() = default;
    std::unique_ptr<State> s_;
};

}  // namespace boardtest
