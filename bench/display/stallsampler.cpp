// Where the desktop program's main thread is, sampled every few milliseconds whether it is
// working or waiting, for runs by hand on a real display: loaded into the program with
// LD_PRELOAD=libstallsampler.so and KS_STALL_SAMPLES=<file>, it writes one line per sample,
// "S <wall clock ns> <return addresses>", and the program's code mappings ("M ..." lines, from
// /proc/self/maps), which stacks.py --samples matches with pingwatch's long round trips.
// A profiler that samples only while a thread runs misses the stretches a thread spends
// waiting (for a lock, the disk, the memory map); a signal reaches it there too.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kFrames = 64;
void* frames[kFrames];
volatile int taken = 0;
std::atomic<bool> ready{false};
std::atomic<bool> stopping{false};
pthread_t mainThread;
FILE* out = nullptr;
int intervalMs = 5;

void onSignal(int)
{
    const int saved = errno;
    taken = backtrace(frames, kFrames);
    ready.store(true, std::memory_order_release);
    errno = saved;
}

long long wallNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void writeMaps()
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    char line[4096];
    while (std::fgets(line, sizeof line, maps))
        if (std::strstr(line, " r-xp ") || std::strstr(line, " r-xs "))
            std::fprintf(out, "M %s", line);
    std::fclose(maps);
}

void* watch(void*)
{
    long long lastMaps = 0;
    while (!stopping.load()) {
        timespec pause{0, intervalMs * 1'000'000L};
        nanosleep(&pause, nullptr);
        const long long now = wallNs();
        if (now - lastMaps > 5'000'000'000LL) {
            writeMaps();
            std::fflush(out);
            lastMaps = now;
        }
        ready.store(false);
        if (pthread_kill(mainThread, SIGUSR2) != 0)
            break;
        for (int i = 0; i < 400 && !ready.load(std::memory_order_acquire); ++i) {
            timespec wait{0, 25'000};
            nanosleep(&wait, nullptr);
        }
        if (!ready.load(std::memory_order_acquire))
            continue;
        std::fprintf(out, "S %lld", now);
        // The handler's own frames are left out.
        for (int i = 2; i < taken; ++i)
            std::fprintf(out, " %p", frames[i]);
        std::fputc('\n', out);
    }
    return nullptr;
}

__attribute__((constructor)) void start()
{
    const char* path = std::getenv("KS_STALL_SAMPLES");
    if (!path || !*path)
        return;
    // Only the program itself, not what it starts.
    unsetenv("LD_PRELOAD");
    out = std::fopen(path, "w");
    if (!out)
        return;
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    if (const char* every = std::getenv("KS_STALL_EVERY_MS"))
        intervalMs = std::max(1, std::atoi(every));
    mainThread = pthread_self();
    void* warm[4];
    backtrace(warm, 4); // loads the unwinder outside the handler
    struct sigaction action{};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
    pthread_t watcher;
    pthread_create(&watcher, nullptr, &watch, nullptr);
    pthread_detach(watcher);
}

__attribute__((destructor)) void stop()
{
    stopping = true;
    if (out) {
        timespec pause{0, 3 * intervalMs * 1'000'000L};
        nanosleep(&pause, nullptr); // the watcher's last line first
        writeMaps();
        std::fflush(out);
    }
}

} // namespace
