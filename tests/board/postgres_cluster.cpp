/*
 * Runs a throwaway PostgreSQL server for the test process by calling the server's own command-line
 * programs. The first request finds the programs, creates the data folder and starts the server,
 * in that order; the outcome, good or bad, is kept for later requests. Tests then ask for a new
 * database and pass its URL back to run SQL on it. The programs all start through one helper,
 * which adds the switch of user needed under root.
 */
#include "board/postgres_cluster.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "support/process.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace boardtest {

// The cluster's destructor body runs before this is destroyed, so the server is stopped while its
// folder still exists.
struct PostgresCluster::State {
    testkit::ScratchDir dir{"postgres"};
    std::string bin;
    std::vector<std::string> as_user;  // what runs a server program as a user the server accepts
    std::string socket_dir;
    int port = 0;
    int databases = 0;

    testkit::Outcome run(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> argv = as_user;
        argv.push_back(bin + "/" + program);
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::Command c;
        c.argv = argv;
        c.time_limit = std::chrono::seconds(60);
        return testkit::run(c);
    }
};

namespace {

// Both programs must be in the same folder. With several versions installed, the first one the
// directory listing gives is used, in no set order. Empty when none is found.
std::string find_bin() {
    std::error_code ec;
    if (fs::exists("/usr/lib/postgresql", ec))
        for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(version.path() / "bin" / "initdb", ec) && fs::exists(version.path() / "bin" / "pg_ctl", ec))
                return (version.path() / "bin").string();
    for (const char* dir : {"/usr/local/bin", "/usr/bin"})
        if (fs::exists(fs::path(dir) / "initdb", ec) && fs::exists(fs::path(dir) / "pg_ctl", ec)) return dir;
    return {};
}

std::string find_program(const char* name) {
    for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
        const fs::path p = fs::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

}  // namespace

// A failure is remembered too, so later callers get the same reason at once instead of another
// attempt. The static pointer keeps the server until the process exits, when its destructor stops
// it.
PostgresCluster* PostgresCluster::shared(std::string& why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failed;
    if (cluster || !failed.empty()) {
        why = failed;
        return cluster.get();
    }
    auto c = std::unique_ptr<PostgresCluster>(new PostgresCluster);
    c->s_ = std::make_unique<State>();
    State& s = *c->s_;
    s.bin = find_bin();
    if (s.bin.empty()) {
        why = failed = "the PostgreSQL server's programs (initdb, pg_ctl) are not installed";
        return nullptr;
    }
    if (geteuid() == 0) {
        // The server refuses to run as root: as its own user, which must own the folder.
        const passwd* pw = getpwnam("postgres");
        const std::string runuser = find_program("runuser");
        if (!pw || runuser.empty()) {
            why = failed = "running as root without a 'postgres' user and runuser to start PostgreSQL as";
            return nullptr;
        }
        if (chown(s.dir.path.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            why = failed = "cannot hand the cluster's folder to the postgres user";
            return nullptr;
        }
        // The -- ends runuser's own options, so flags such as -D reach the server program.
        s.as_user = {runuser, "-u", "postgres", "--"};
    }
    s.socket_dir = s.dir.path.string();
    // Gives 20000 to 39999: process 45678 gets 25678. With TCP off, the port only names the socket
    // file within this cluster's own folder.
    s.port = 20000 + int(getpid() % 20000);
    const std::string data = s.dir.file("data");
    testkit::Outcome r = s.run("initdb", {"-D", data, "-A", "trust", "-U", "board", "-E", "UTF8", "--no-sync"});
    if (r.code != 0) {
        why = failed = "initdb failed: " + r.err.substr(0, 200);
        return nullptr;
    }
    // The -w waits until the server accepts connections, so psql can follow directly. Turning off
    // fsync gives up crash safety for speed, which costs nothing for data that is thrown away.
    r = s.run("pg_ctl", {"-D", data, "-l", s.dir.file("log"), "-w", "-o",
                         "-p " + std::to_string(s.port) + " -k " + s.socket_dir +
                             " -c listen_addresses='' -c fsync=off -c full_page_writes=off",
                         "start"});
    if (r.code != 0) {
        why = failed = "the scratch cluster did not start: " + r.err.substr(0, 200) + r.out.substr(0, 200);
        return nullptr;
    }
    cluster = std::move(c);
    return cluster.get();
}

// Immediate mode stops without a clean shutdown, and -w waits until the server is gone before the
// folder is released.
PostgresCluster::~PostgresCluster() {
    s_->run("pg_ctl", {"-D", s_->dir.file("data"), "-m", "immediate", "-w", "stop"});
}

// Connects to the postgres database because psql needs an existing one to issue the CREATE from.
// The host goes in the query part since it is a folder path.
std::string PostgresCluster::fresh_database() {
    const std::string name = "board" + std::to_string(++s_->databases);
    s_->run("psql", {"-h", s_->socket_dir, "-p", std::to_string(s_->port), "-U", "board", "-d", "postgres", "-q", "-c",
                     "CREATE DATABASE " + name});
    return "postgresql:///" + name + "?host=" + s_->socket_dir + "&port=" + std::to_string(s_->port) + "&user=board";
}

}  // namespace boardtest

namespace boardtest {

bool PostgresCluster::run_sql(const std::string& url, const std::string& statements, std::string& why) {
    const size_t from = url.find(":///"), to = url.find('?');
    if (from == std::string::npos || to == std::string::npos) {
        why = "not a database this cluster made: " + url;
        return false;
    }
    const std::string name = url.substr(from + 4, to - from - 4);
    testkit::Outcome r = s_->run("psql", {"-h", s_->socket_dir, "-p", std::to_string(s_->port), "-U", "board", "-d",
                                          name, "-q", "-v", "ON_ERROR_STOP=1", "-c", statements});
    if (r.code == 0) return true;
    why = "psql: " + r.err.substr(0, 300);
    return false;
}

}  // namespace boardtest
