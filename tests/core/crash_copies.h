#pragma once

// The processes of the crash test: copies of the program (varnel-crash-writer, see
// crash_writer.cpp) on pipes, what they acknowledge and say (and when they said it), and the busy
// processes that share the processor with them.
#include "platform/db/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace crash {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the program's full-disk message begins with.
const char* const kFullDisk = "磁盘空间已满";

// What a copy says on its standard output after each commit returned.
struct Ack {
    int writer = 0;
    long long first = 0, last = 0;
};

// A message of a copy: its text as the user would read it, and when the copy told it (its
// steady_clock, CLOCK_MONOTONIC: one clock for every process of the machine).
struct Said {
    std::string text;
    Clock::time_point at;
};

struct Pipe {
    Descriptor read, write;
};

inline Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {Descriptor(), Descriptor()};
    return {Descriptor(fds[0]), Descriptor(fds[1])};
}

// A pipe for what the test tells a copy, made of a socket pair: a send to a copy that died
// fails instead of killing the test (SIGPIPE).
inline Pipe makeTellingPipe() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return {Descriptor(), Descriptor()};
    ::shutdown(fds[0], SHUT_WR);
    ::shutdown(fds[1], SHUT_RD);
    return {Descriptor(fds[0]), Descriptor(fds[1])};
}

// One process of varnel-crash-writer, its standard input, output and error on pipes. Killed
// (SIGKILL) when it goes.
class Copy {
public:
    explicit Copy(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(VARNEL_CRASH_WRITER)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, m_in.read.get(), 0);
        posix_spawn_file_actions_adddup2(&actions, m_out.write.get(), 1);
        posix_spawn_file_actions_adddup2(&actions, m_err.write.get(), 2);
        if (!m_in.write || !m_out.read || !m_err.read ||
            posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Only the copy writes to the pipes now: their ends here go, so its death ends them.
        m_in.read.close();
        m_out.write.close();
        m_err.write.close();
        if (m_pid < 0)
            m_said.push_back({"could not be started", Clock::now()});
    }
    ~Copy() { kill(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool running() const { return m_pid > 0; }

    // Whether it said that its start path begins.
    bool started() const { return m_started; }
    // Whether it committed or folded once: its start is behind it.
    bool pastStart() const { return m_pastStart; }
    // Whether its output ended: it is gone, or going.
    bool ended() const { return !m_out.read && !m_err.read; }
    // Stops it where it is (SIGSTOP), or lets it go on; false when it does not run.
    bool pause(bool stop) { return m_pid > 0 && ::kill(m_pid, stop ? SIGSTOP : SIGCONT) == 0; }

    // Asks it to rest before its next turn (see crash_writer.cpp), or to go on from its rest;
    // false when it cannot be told.
    bool rest(bool resting) {
        if (!resting)
            m_resting = false;
        const char byte = resting ? 'r' : 'g';
        return m_pid > 0 && ::send(m_in.write.get(), &byte, 1, MSG_NOSIGNAL) == 1;
    }
    // Whether it rests, as asked: it holds no lock and waits for none.
    bool resting() const { return m_resting; }

    // Kills it now and reads what it said to the end.
    void kill() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        reap(true);
    }

    // Waits until it ends by itself, at most `limit`; then it is killed.
    void finish(milliseconds limit) {
        const Clock::time_point deadline = Clock::now() + limit;
        while ((m_out.read || m_err.read) && Clock::now() < deadline)
            listen({this}, deadline);
        if (m_out.read || m_err.read) {
            m_said.push_back({"did not end", Clock::now()});
            kill();
        }
        reap(false);
    }

    // Reads what the copies say until `deadline` (at least once, whatever it is).
    static void listen(const std::vector<Copy*>& copies, Clock::time_point deadline) {
        for (bool first = true;; first = false) {
            std::vector<pollfd> fds;
            std::vector<std::pair<Copy*, Descriptor*>> from;
            for (Copy* copy : copies)
                for (Descriptor* fd : {&copy->m_out.read, &copy->m_err.read})
                    if (*fd) {
                        fds.push_back({fd->get(), POLLIN, 0});
                        from.emplace_back(copy, fd);
                    }
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (fds.empty() || (!first && left <= 0))
                return;
            if (::poll(fds.data(), fds.size(), int(std::max<long long>(left, 0))) < 0 &&
                errno != EINTR)
                return;
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents)
                    from[i].first->take(*from[i].second);
        }
    }

    // What it acknowledged and said since the last call.
    std::vector<Ack> takeAcks() { return std::exchange(m_acks, {}); }
    std::vector<std::string> takeSaid() {
        std::vector<std::string> texts;
        for (Said& said : std::exchange(m_said, {}))
            texts.push_back(std::move(said.text));
        return texts;
    }
    // The same, each with when it was told.
    std::vector<Said> takeSaidAt() { return std::exchange(m_said, {}); }
    const std::string& lastCount() const { return m_count; }
    // The folds it began.
    int folds() const { return m_folds; }
    // Whether it said something that was not taken yet.
    bool hasSaid() const { return !m_said.empty(); }
    // The commits it acknowledged, and its reads.
    int acknowledged() const { return m_acknowledged; }
    int reads() const { return m_reads; }
    // The compactions it began, and how long its last whole one took (0 before one ended).
    int compactions() const { return m_compactions; }
    long long compactionMicros() const { return m_compactionMicros; }

private:
    // Reads what is there on `fd`; at its end the descriptor closes.
    void take(Descriptor& fd) {
        char bytes[65536];
        const ssize_t n = ::read(fd.get(), bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            return;
        std::string& pending = &fd == &m_out.read ? m_outPending : m_errPending;
        if (n <= 0) {
            fd.close();
            if (!pending.empty())
                line(&fd == &m_out.read, std::exchange(pending, {}));
            return;
        }
        pending.append(bytes, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            line(&fd == &m_out.read, pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }

    void line(bool out, const std::string& text) {
        Ack ack;
        if (!out) {
            Said said = stamped(text);
            if (said.text.starts_with("MESSAGE:") || said.text.starts_with("ERROR:")) {
                m_lastSaid = said.text;
                m_said.push_back(std::move(said));
            }
        } else if (std::sscanf(text.c_str(), "ack %d %lld %lld", &ack.writer, &ack.first,
                               &ack.last) == 3) {
            m_acks.push_back(ack);
            ++m_acknowledged;
            m_pastStart = true;
        } else if (text == "start") {
            m_started = true;
        } else if (text == "rest") {
            m_resting = true;
        } else if (text == "fold") {
            ++m_folds;
            m_pastStart = true;
        } else if (text == "compact") {
            ++m_compactions;
            m_pastStart = true;
        } else if (text == "read") {
            ++m_reads;
            m_pastStart = true;
        } else if (std::sscanf(text.c_str(), "compacted %lld", &m_compactionMicros) == 1) {
        } else if (text.starts_with("count ")) {
            m_count = text.substr(6);
        }
    }

    // A line of its standard error, `@NANOSECONDS TEXT` (see crash_writer.cpp), apart. A line
    // without a stamp was told at the latest now, as it is read.
    static Said stamped(const std::string& line) {
        long long nanos = 0;
        int length = 0;
        if (std::sscanf(line.c_str(), "@%lld %n", &nanos, &length) == 1 && length > 0)
            return {line.substr(std::size_t(length)),
                    Clock::time_point(std::chrono::nanoseconds(nanos))};
        return {line, Clock::now()};
    }

    // Reads its pipes to their end and collects it. A copy that ended other than by our kill
    // counts as a message: the user would have seen the program go.
    void reap(bool killed) {
        while (m_out.read || m_err.read)
            listen({this}, Clock::now() + milliseconds(1000));
        if (m_pid <= 0)
            return;
        int status = 0;
        ::waitpid(std::exchange(m_pid, -1), &status, 0);
        const bool byUs = killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool clean = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A start (3) or a first open (4) refused for a full disk ends the program, as its
        // message said.
        const bool refusedFull = WIFEXITED(status) &&
                                 (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4) &&
                                 m_lastSaid.find(kFullDisk) != std::string::npos;
        if (!byUs && !clean && !refusedFull)
            m_said.push_back({WIFSIGNALED(status)
                                  ? "ended by signal " + std::to_string(WTERMSIG(status))
                                  : "ended with exit code " + std::to_string(WEXITSTATUS(status)),
                              Clock::now()});
    }

    Pipe m_in = makeTellingPipe(), m_out = makePipe(), m_err = makePipe();
    pid_t m_pid = -1;
    int m_folds = 0, m_acknowledged = 0, m_reads = 0, m_compactions = 0;
    long long m_compactionMicros = 0;
    bool m_started = false, m_pastStart = false, m_resting = false;
    std::string m_outPending, m_errPending, m_count, m_lastSaid;
    std::vector<Ack> m_acks;
    std::vector<Said> m_said;
};

// The cores this process may run on (its affinity, as `taskset` sets it), at least one.
inline unsigned coresToRunOn() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return unsigned(std::max(1, CPU_COUNT(&cores)));
}

// One process per core that only counts, so that the copies share the processor and are
// preempted at any moment, between any two of their steps. Killed (SIGKILL) when it goes, and
// with the test program should that die first.
class CpuBurners {
public:
    explicit CpuBurners(unsigned count) {
        const pid_t parent = ::getpid();
        for (unsigned i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                // System calls alone after the fork: the test program has threads.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                volatile unsigned long counted = 0;
                for (;;)
                    counted = counted + 1;
            }
            if (child > 0)
                m_pids.push_back(child);
        }
    }
    ~CpuBurners() {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    CpuBurners(const CpuBurners&) = delete;
    CpuBurners& operator=(const CpuBurners&) = delete;

private:
    std::vector<pid_t> m_pids;
};

} // namespace crash
