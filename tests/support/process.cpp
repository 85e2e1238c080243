/*
 * Starts a program with posix_spawn, gathers its output on background threads and reports how it
 * ended. The constructor makes the pipes and starts one reader for each output stream; the readers
 * append to a shared State under its mutex and wake whoever waits in read_line or finish. wait
 * closes the program's input, lets finish reap it or kill it at the deadline, joins the threads
 * and turns the status into an Outcome. A failed start is not thrown: it is kept as text and comes
 * out of wait as standard error with code -1.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace testkit {

using Clock = std::chrono::steady_clock;

Command command(const std::string& program, const std::vector<std::string>& args) {
    Command c;
    c.argv.push_back(program);
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    return c;
}

// A newline at the very end adds no empty line: "a\nb\n" gives two lines, and empty output gives
// none.
std::vector<std::string> Outcome::lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

namespace {

// A test writing to a program that has ended gets an error, not a signal that ends the test.
void ignore_broken_pipes() {
    // How a signal is handled belongs to the whole process, so once is enough and it stays ignored
    // from then on.
    static std::once_flag once;
    std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
}

bool has_name(const std::string& entry, const std::string& name) {
    // The strict size test keeps the index of '=' in range, and asking for '=' there keeps PATH
    // from matching PATHX=1.
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

std::string name_of(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }

// Inherited entries that are unset or given anew are dropped first, so no name stands there twice.
// A name in both lists ends up set, since `c.env` is added last.
std::vector<std::string> environment_for(const Command& c) {
    std::vector<std::string> names = c.unset_env;
    for (const std::string& e : c.env) names.push_back(name_of(e));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return has_name(entry, n); }))
            env.push_back(entry);
    }
    env.insert(env.end(), c.env.begin(), c.env.end());
    return env;
}

// The -1 makes a second call harmless; without it the same number, by then perhaps given to
// another file, would be closed.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// Lives on the heap behind a pointer, so its address stays the same when a Process is moved; the
// reader threads hold references to it.
struct Process::State {
    pid_t pid = -1;
    int in = -1;
    Clock::time_point deadline;

    // Guards what the readers share with the caller: the two texts, the count of open streams and
    // `abandon`. Process id, input and reaping state are touched without it, so one thread at a
    // time should use a Process.
    mutable std::mutex m;
    std::condition_variable changed;
    std::string out, err;
    size_t line_at = 0;  // where read_line goes on in `out`
    int open_streams = 0;
    bool abandon = false;  // the readers stop even if someone still holds the pipes

    bool reaped = false;
    bool finished = false;  // ended, and its output all in
    int status = 0;
    long peak_kb = 0;  // KiB, from the kernel at the reaping
    bool timed_out = false;
    std::string start_error;

    std::vector<std::thread> threads;

    // Appends what `fd` gives to `into` until its end (or abandon).
    void gather(int fd, std::string State::*into) {
        char buf[4096];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // The 50 ms limit brings the loop round to look at `abandon` even when the pipe stays
            // silent. It is looked at only when nothing is ready, so text already in the pipe is
            // still read.
            const int ready = ::poll(&p, 1, 50);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) {
                std::lock_guard lock(m);
                if (abandon) break;
                continue;
            }
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::lock_guard lock(m);
            (this->*into).append(buf, size_t(n));
            changed.notify_all();
        }
        ::close(fd);
        std::lock_guard lock(m);
        // Counted down on an error as well as at the end, so those waiting for the streams to
        // close are not left waiting.
        --open_streams;
        changed.notify_all();
    }

    bool reap(int flags) {
        // A process can be reaped once, and after that its number may go to another one, so it is
        // not asked for again.
        if (reaped || pid < 0) return reaped;
        int st = 0;
        pid_t r;
        rusage use{};
        do r = ::wait4(pid, &st, flags, &use);
        while (r < 0 && errno == EINTR);
        if (r == pid) {
            reaped = true;
            status = st;
            peak_kb = use.ru_maxrss;  // KiB on Linux
        }
        return reaped;
    }

    // Waits for the end until the deadline; past it the program is killed.
    void finish() {
        if (finished) return;
        // Set before the work, so a second wait() goes straight to the stored result.
        finished = true;
        while (!reap(WNOHANG)) {
            // Reached only after a failed reap, so a program that ended in time is not called
            // timed out even if wait() comes after the deadline.
            if (Clock::now() >= deadline) {
                timed_out = true;
                ::kill(pid, SIGKILL);
                reap(0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        {
            // What it printed last is in the pipes; a program it left behind holding them is no
            // reason to wait for good.
            std::unique_lock lock(m);
            changed.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::seconds(5)),
                               [&] { return open_streams == 0; });
            abandon = true;
        }
        // Joined with the mutex released, because a reader has to take it to see `abandon`.
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
        threads.clear();
    }
};

Process::Process() = default;
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The old program is waited for, not killed. Its threads must be joined before the State
        // goes, as destroying a joinable std::thread ends the whole test.
        if (s_ && s_->pid >= 0) (void)wait();
        s_ = std::move(other.s_);
    }
    return *this;
}

Process::Process(const Command& c) : s_(std::make_unique<State>()) {
    ignore_broken_pipes();
    State& s = *s_;
    s.deadline = Clock::now() + c.time_limit;
    if (c.argv.empty()) {
        s.start_error = "no program to start\n";
        return;
    }
    // Every end made here is closed in the program but for the one handed to it.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    const bool piped_input = c.keep_input_open || c.input.has_value();
    if ((piped_input && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        s.start_error = std::string("cannot make pipes: ") + std::strerror(errno) + "\n";
        // Ends that were never made are still -1 and are skipped.
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) close_fd(*fd);
        return;
    }
    // Copies that must outlive the spawn call: the pointer arrays built next point into these
    // strings.
    std::vector<std::string> words = c.argv, env = environment_for(c);
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (piped_input) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    // Whatever this process ignores or blocks, the program gets the signals as a shell gives them.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // SIGPIPE is ignored in this process, and an ignored signal stays ignored in a started program
    // unless it is reset here.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Returns the error number itself rather than setting errno.
    const int rc = posix_spawn(&s.pid, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // The program has its own copies now. If this process kept the writing ends open, the readers
    // would never see the end of the output.
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    if (rc != 0) {
        s.pid = -1;
        s.start_error = "cannot start " + c.argv[0] + ": " + std::strerror(rc) + "\n";
        for (int* fd : {&in[1], &out[0], &err[0]}) close_fd(*fd);
        return;
    }
    // Set before the readers start, since each of them counts it down when it is done.
    s.open_streams = 2;
    s.threads.emplace_back([&s, fd = out[0]] { s.gather(fd, &State::out); });
    s.threads.emplace_back([&s, fd = err[0]] { s.gather(fd, &State::err); });
    s.in = in[1];
    if (c.keep_input_open) {
        // Written here after the readers have started; it blocks while the pipe is full and the
        // program does not read.
        if (c.input) send(*c.input);
    } else if (c.input) {
        // Written beside the readers: a long text never waits on a program that prints first.
        s.threads.emplace_back([fd = in[1], text = *c.input] {
            for (size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += size_t(n);
            }
            ::close(fd);
        });
        // The writer thread owns this end and closes it, so wait() and close_input() must not
        // close it too.
        s.in = -1;
    }
}

Process::~Process() {
    // Killed first, so that wait() does not sit out the rest of the time limit.
    if (s_ && s_->pid >= 0 && !s_->reaped) { ::kill(s_->pid, SIGKILL); }
    if (s_) (void)wait();
}

bool Process::started() const { return s_ && s_->pid >= 0; }

pid_t Process::pid() const { return s_ ? s_->pid : -1; }

bool Process::send(std::string_view text) {
    if (!s_ || s_->in < 0) return false;
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(s_->in, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A program that has ended gives an error here, so the caller sees false; part of the text
        // may already have been written.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void Process::close_input() {
    if (s_) close_fd(s_->in);
}

std::string Process::read_line() {
    if (!s_) return {};
    State& s = *s_;
    std::unique_lock lock(s.m);
    auto whole_line = [&] { return s.out.find('\n', s.line_at) != std::string::npos; };
    s.changed.wait_until(lock, s.deadline, [&] { return whole_line() || s.open_streams == 0 || s.abandon; });
    const size_t end = s.out.find('\n', s.line_at);
    // With "a\nb" printed and the stream ended, the first call gives "a" and moves to position 2,
    // the second gives "b" and the next "". At the deadline an unfinished line is handed out the
    // same way.
    std::string line = s.out.substr(s.line_at, end == std::string::npos ? std::string::npos : end - s.line_at);
    s.line_at = end == std::string::npos ? s.out.size() : end + 1;
    return line;
}

std::string Process::out_so_far() const {
    if (!s_) return {};
    std::lock_guard lock(s_->m);
    return s_->out;
}

bool Process::running() { return started() && !s_->reap(WNOHANG); }

void Process::kill(int sig) {
    // Once the program is reaped its number may belong to another process, so nothing is sent.
    if (started() && !s_->reaped) ::kill(s_->pid, sig);
}

Outcome Process::wait() {
    Outcome o;
    if (!s_) return o;
    State& s = *s_;
    // A program that reads its input to the end would otherwise never finish.
    close_fd(s.in);
    if (s.pid >= 0) s.finish();
    std::lock_guard lock(s.m);
    o.out = s.out;
    o.err = s.start_error + s.err;
    o.timed_out = s.timed_out;
    o.peak_kb = s.peak_kb;
    // A program killed at its limit keeps code -1 and signal 0, which tells it from one killed by
    // somebody else's SIGKILL, reported as 137.
    if (s.reaped && !s.timed_out) {
        if (WIFEXITED(s.status)) o.code = WEXITSTATUS(s.status);
        else if (WIFSIGNALED(s.status)) {
            o.signal = WTERMSIG(s.status);
            o.code = 128 + o.signal;
        }
    }
    return o;
}

Outcome run(const Command& c) { return Process(c).wait(); }

}  // namespace testkit
