// varnel-vnr3-reader: copies named tables of one member report file (a Jet 4 database) into a
// new SQLite file. It runs as a process of its own so that a damaged file that trips libmdb
// ends this process, never the program. See protocol.h for the command line and the output.

#include "jetfile.h"
#include "jetformat.h"
#include "protocol.h"
#include "sqliteout.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct TableRequest {
    std::string name;
    bool optional = false;
    std::string found; // the catalogue's spelling, "" when absent
};

FILE* g_protocol = stdout;

int report(vnr3::ReaderExit code, const char* kind, const std::string& detail) {
    // The detail may quote names from the file: no control character (nor a tab or a line end
    // of the protocol) goes out with it.
    const std::string line = jet::printable(detail);
    std::fprintf(g_protocol, "error\t%s\t%s\n", kind, line.c_str());
    std::fflush(g_protocol);
    return code;
}

bool parseTables(const std::string& arg, std::vector<TableRequest>& requests) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = arg.find(vnr3::kTableSeparator, from);
        TableRequest request;
        request.name = arg.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (!request.name.empty() && request.name.front() == vnr3::kOptionalPrefix) {
            request.optional = true;
            request.name.erase(0, 1);
        }
        if (request.name.empty())
            return false;
        requests.push_back(request);
        if (to == std::string::npos)
            return true;
        from = to + 1;
    }
}

std::string readAll(FILE* in) {
    std::string data;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, in)) > 0 && data.size() < (1u << 16))
        data.append(buf, got);
    return data;
}

int run(const std::string& path, const std::string& outPath, std::vector<TableRequest>& requests) {
    const auto password = jet::utf8ToUtf16(readAll(stdin));
    if (!password)
        return report(vnr3::ExitUsage, "usage", "the password is not UTF-8");
    bool outputCreated = false;
    try {
        jet::JetFile file = jet::JetFile::open(path, *password);
        // Every table is looked up before anything is written, so that a missing one ends the
        // run at once.
        for (auto& request : requests) {
            request.found = file.findTable(request.name);
            if (request.found.empty() && !request.optional)
                throw jet::ReadError(jet::ErrorKind::MissingTable, request.name);
        }
        vnr3::SqliteOut out(outPath);
        outputCreated = true;
        std::vector<std::size_t> rows(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].found.empty())
                rows[i] = file.readTable(requests[i].found, requests[i].name, out);
        out.commit();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].found.empty())
                std::fprintf(g_protocol, "absent\t%s\n", requests[i].name.c_str());
            else
                std::fprintf(g_protocol, "table\t%s\t%zu\n", requests[i].name.c_str(), rows[i]);
        }
        std::fprintf(g_protocol, "ok\n");
        std::fflush(g_protocol);
        return vnr3::ExitOk;
    } catch (const jet::ReadError& e) {
        if (outputCreated)
            ::unlink(outPath.c_str());
        switch (e.kind()) {
        case jet::ErrorKind::CannotOpen:
            return report(vnr3::ExitCannotOpen, "cannot-open", e.what());
        case jet::ErrorKind::NotJet:
            return report(vnr3::ExitNotJet, "not-jet", e.what());
        case jet::ErrorKind::UnsupportedVersion:
            return report(vnr3::ExitUnsupportedVersion, "unsupported-version", e.what());
        case jet::ErrorKind::WrongPassword:
            return report(vnr3::ExitWrongPassword, "wrong-password", e.what());
        case jet::ErrorKind::MissingTable:
            return report(vnr3::ExitMissingTable, "missing-table", e.what());
        case jet::ErrorKind::Damaged:
            break;
        }
        return report(vnr3::ExitDamaged, "damaged", e.what());
    } catch (const vnr3::OutputError& e) {
        if (outputCreated)
            ::unlink(outPath.c_str());
        return report(vnr3::ExitOutputFailed, "output-failed", e.what());
    } catch (const std::bad_alloc&) {
        // Only a damaged file asks for more memory than there is.
        if (outputCreated)
            ::unlink(outPath.c_str());
        return report(vnr3::ExitDamaged, "damaged", "out of memory");
    }
}

// What the reader leaves behind when it is ended early: its output file and, when the program
// that started it is gone, that program's temporary folder holding it (its owner lock, then the
// folder, removed only when empty). Prepared before the signal handlers are installed; they use
// nothing else.
char g_outPath[PATH_MAX];
char g_outDir[PATH_MAX];
char g_ownerLock[PATH_MAX];
pid_t g_parent = 0; // the program, when it said so

void removeLeftovers() {
    if (g_outPath[0])
        ::unlink(g_outPath);
    // unlink, rmdir and getppid are async-signal-safe. A program still alive keeps its folder.
    if (g_outDir[0] && g_parent != 0 && ::getppid() != g_parent) {
        ::unlink(g_ownerLock);
        ::rmdir(g_outDir);
    }
}

extern "C" void onEndSignal(int sig) {
    removeLeftovers();
    ::_exit(128 + sig);
}

// The reader must not outlive the program that runs it: the kernel ends it when its parent
// dies, and a parent that died before that was set is noticed by comparing with the process id
// the program passed on.
void tieToParent(const char* outPath) {
    const char* parent = std::getenv(vnr3::kParentEnv);
    if (parent)
        g_parent = pid_t(std::atol(parent));
    if (std::strlen(outPath) < sizeof g_outPath) {
        std::strcpy(g_outPath, outPath);
        std::strcpy(g_outDir, outPath);
        if (char* slash = std::strrchr(g_outDir, '/'))
            *slash = '\0';
        else
            g_outDir[0] = '\0';
        if (g_outDir[0] && std::snprintf(g_ownerLock, sizeof g_ownerLock, "%s/%s", g_outDir,
                                         vnr3::kOwnerLockName) >= int(sizeof g_ownerLock))
            g_outDir[0] = '\0';
    }
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (g_parent != 0 && ::getppid() != g_parent)
        onEndSignal(SIGTERM);
}

} // namespace

int main(int argc, char** argv) {
    // The output is a copy of a member's data: for the user alone.
    ::umask(077);
    // libmdb reads these: MDBICONV changes the encoding of the names it hands out, MDBOPTS turns
    // on debug dumps, MDBPATH makes it look for the file elsewhere.
    for (const char* name : {"MDBICONV", "MDBOPTS", "MDBPATH", "MDB_JET3_CHARSET"})
        ::unsetenv(name);
    // Standard output carries the protocol alone: libmdb's own prints go to standard error.
    const int protocolFd = ::dup(STDOUT_FILENO);
    if (protocolFd >= 0 && ::dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) {
        if (FILE* f = ::fdopen(protocolFd, "w"))
            g_protocol = f;
    }
    std::vector<TableRequest> requests;
    if (argc != 4 || !parseTables(argv[3], requests))
        return report(vnr3::ExitUsage, "usage",
                      "varnel-vnr3-reader <file.vnr3> <out.sqlite> <table>[,?<table>...] "
                      "(password on standard input)");
    tieToParent(argv[2]);
    return run(argv[1], argv[2], requests);
}
