// A process that holds memory for the reclaim tests: it maps and writes <MB> of anonymous
// memory, says "ready" in <state file>, and waits. At each SIGUSR1 it touches every page again
// (or those of the first [touch MB]) and writes to the state file how many major faults (pages
// read back from swap) that took and how long; SIGTERM ends it.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Written whole beside the file and renamed over it, so that a reader never sees half.
bool writeState(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

long majorFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_majflt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <MB> <state file> [touch MB]\n", argv[0]);
        return 2;
    }
    const long megabytes = std::strtol(argv[1], nullptr, 10);
    const std::string state = argv[2];
    const long touchMegabytes = argc == 4 ? std::strtol(argv[3], nullptr, 10) : megabytes;
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t bytes = std::size_t(megabytes) * 1024 * 1024;
    if (megabytes <= 0 || touchMegabytes <= 0 || touchMegabytes > megabytes)
        return 2;
    const std::size_t touchBytes = std::size_t(touchMegabytes) * 1024 * 1024;

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);

    auto* memory = static_cast<volatile unsigned char*>(
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (memory == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    // Distinct contents per page, so that no page is a zero page the kernel could drop.
    for (std::size_t at = 0; at < bytes; at += std::size_t(page))
        memory[at] = static_cast<unsigned char>(at / std::size_t(page) % 251 + 1);
    if (!writeState(state, "ready\n"))
        return 1;

    for (;;) {
        int received = 0;
        if (sigwait(&signals, &received) != 0)
            continue;
        if (received == SIGTERM)
            return 0;
        const long before = majorFaults();
        const auto start = std::chrono::steady_clock::now();
        unsigned sum = 0;
        for (std::size_t at = 0; at < touchBytes; at += std::size_t(page)) {
            sum += memory[at];
            memory[at] = static_cast<unsigned char>(memory[at] + 1);
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        writeState(state, "touched majflt=" + std::to_string(majorFaults() - before) +
                              " ms=" + std::to_string(ms) + " sum=" + std::to_string(sum) + "\n");
    }
}
