// quadrazo-loadgen: simulated players against a game server, with the figures of the run.
// Prints a progress line a second on standard error and the report on standard output; the
// last line ("RESULT key=value ...") is for scripts.
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/loadgen/Options.h"
#include "bench/loadgen/ProcessFigures.h"
#include "bench/loadgen/Stats.h"
#include "bench/loadgen/Table.h"

namespace asio = boost::asio;
using namespace loadgen;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each connection holds a file descriptor, so the soft limit goes up to the hard one, which needs
// no privilege. A failure is ignored and the run goes on with the limit it has.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Gives 0 both without a server pid and when the process cannot be read, so a 0 in the memory
// figures means "not known".
std::int64_t serverResident(pid_t pid) {
    if (pid == 0) return 0;
    auto figures = readProcessFigures(pid);
    return figures ? figures->residentBytes : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const engine::Result<Options> parsed = parseOptions(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "quadrazo-loadgen: %s\n%s", parsed.error().c_str(), usage().c_str());
        return 2;
    }
    const Options options = *parsed;
    raiseOpenFileLimit();

    boost::system::error_code error;
    // Parses a literal address only and looks no name up, so "localhost" ends here with status 2.
    const auto address = asio::ip::make_address(options.host, error);
    if (error) {
        std::fprintf(stderr, "quadrazo-loadgen: --host must be an IP address\n");
        return 2;
    }
    TableSettings playing;
    playing.server = asio::ip::tcp::endpoint(address, options.port);
    // For an IPv4 loopback server, i = 3 gives 127.0.0.3. For other servers every entry is the
    // unspecified address, which leaves the choice of source to the kernel.
    for (int i = 1; i <= options.sources; ++i)
        playing.sources.push_back(address.is_loopback() && address.is_v4()
                                      ? asio::ip::make_address_v4(0x7F000000u + unsigned(i))
                                      : asio::ip::address(asio::ip::address_v4::any()));
    playing.cipherKey = options.cipherKey;
    playing.accessKey = options.accessKey;
    playing.seats = options.seats;
    playing.fee = options.fee;
    playing.turnMs = options.turnMs;
    // Multiplied before the cast so that fractions of a millisecond survive: 0.5 ms becomes 500
    // us.
    playing.moveGap = std::chrono::microseconds(std::int64_t(options.moveGapMs * 1000));
    playing.chatGap = std::chrono::milliseconds(options.chatGapMs);
    playing.quickAck = options.quickAck;
    playing.runTag =
        std::to_string(getpid()) + "." +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1'000'000'000);
    // Copied once the shared fields are filled in, so idle connections use the same server, keys
    // and run tag. Tables keep a reference to their settings: both objects must outlive them and
    // stay unchanged once the threads run.
    TableSettings idle = playing;
    idle.play = false;
    idle.seats = 1;

    Counters counters;
    LatencyHistogram echoes;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    // Without a guard, run() would return at once on a context that has nothing to do yet, and its
    // thread would be gone before the first connect is posted.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    for (int t = 0; t < options.threads; ++t) {
        // One context to one thread: handlers of the tables on it never overlap. Only what crosses
        // threads, such as the counters and the histogram, has to be atomic.
        contexts.push_back(std::make_unique<asio::io_context>(1));
        work.push_back(asio::make_work_guard(*contexts.back()));
    }
    std::vector<std::unique_ptr<Table>> tables;
    // Playing tables take the first indexes, idle ones the rest, dealt round the contexts: with 4
    // threads, tables 0, 4 and 8 share the first. The connect loop below must use the same modulo
    // to reach a table on its own thread.
    for (int i = 0; i < options.tables + options.idle; ++i) {
        const bool plays = i < options.tables;
        tables.push_back(std::make_unique<Table>(*contexts[std::size_t(i) % contexts.size()],
                                                 plays ? playing : idle, counters, echoes, i));
    }
    std::vector<std::thread> threads;
    for (auto& context : contexts) threads.emplace_back([&context] { context->run(); });

    // Read before any connection is asked for: both per-connection memory figures are measured
    // from this baseline.
    const std::int64_t residentBefore = serverResident(options.serverPid);
    const auto connectionsWanted =
        std::uint64_t(options.tables) * std::uint64_t(options.seats) + std::uint64_t(options.idle);

    // Connections go out at the asked rate, each from its table's own thread.
    const auto start = Clock::now();
    // Counts connections, not tables, since a playing table opens one per seat. With 2 seats and
    // 2000 a second, 1000 tables make 2000 connections, due 1.0 s after the start. Comparing with
    // the start, not sleeping a fixed time per table, keeps late wake-ups from adding up.
    std::uint64_t asked = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        Table* table = tables[i].get();
        asio::post(*contexts[i % contexts.size()], [table] { table->connect(); });
        asked += i < std::size_t(options.tables) ? std::uint64_t(options.seats) : 1;
        const double due = double(asked) / double(options.connectRate);
        if (due > secondsSince(start))
            std::this_thread::sleep_for(std::chrono::duration<double>(due - secondsSince(start)));
    }
    // A minute plus twice the time the rate calls for: 20000 connections at 2000 a second get 80
    // s. When it runs out, the run goes on with those that signed up.
    const double connectLimit = 60.0 + 2.0 * double(connectionsWanted) / options.connectRate;
    while (counters.signedUp < connectionsWanted && secondsSince(start) < connectLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::fprintf(stderr, "\rloadgen: connecting %llu/%llu signed up, %llu errors   ",
                     (unsigned long long)counters.signedUp.load(),
                     (unsigned long long)connectionsWanted,
                     (unsigned long long)counters.errors.load());
    }
    std::fprintf(stderr, "\n");
    const double connectSeconds = secondsSince(start);
    const std::uint64_t connections = counters.signedUp.load();
    // Wait a moment for the server to settle before reading its memory.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::int64_t residentIdle = serverResident(options.serverPid);

    for (auto& table : tables) table->beginPlay();
    std::this_thread::sleep_for(std::chrono::seconds(options.warmupSeconds));

    // Drops the round trips of the warm-up. The counters are never reset, so their values here are
    // subtracted later to get the figures of the measured period.
    echoes.reset();
    const std::uint64_t eventsBefore = counters.eventsIn, finishedBefore = counters.matchesFinished,
                        errorsBefore = counters.errors, chatsBefore = counters.chats,
                        requestsBefore = counters.requestsOut;
    const auto cpuBefore = options.serverPid ? readProcessFigures(options.serverPid) : std::nullopt;
    const auto measureStart = Clock::now();
    std::uint64_t lastEvents = eventsBefore;
    int nextSample = options.sampleSeconds;
    if (options.sampleSeconds > 0) {
        std::printf("SAMPLE seconds=0 rss_bytes=%lld\n",
                    (long long)serverResident(options.serverPid));
        std::fflush(stdout);
    }
    for (int second = 1; second <= options.seconds; ++second) {
        // Waits for a point counted from the start of measuring, so the time spent printing does
        // not shift the later seconds.
        std::this_thread::sleep_until(measureStart + std::chrono::seconds(second));
        const std::uint64_t events = counters.eventsIn;
        // Events are those of the last second alone, while p99, matches and errors cover the
        // measured period so far.
        std::fprintf(stderr,
                     "loadgen: %4ds conns %llu matches %llu ev/s %llu p99 %.2f ms errors %llu\n",
                     second, (unsigned long long)(counters.connected - counters.ended),
                     (unsigned long long)(counters.matchesFinished - finishedBefore),
                     (unsigned long long)(events - lastEvents), echoes.quantile(0.99) / 1000.0,
                     (unsigned long long)(counters.errors - errorsBefore));
        lastEvents = events;
        if (options.sampleSeconds > 0 && second == nextSample) {
            std::printf("SAMPLE seconds=%d rss_bytes=%lld\n", second,
                        (long long)serverResident(options.serverPid));
            std::fflush(stdout);
            nextSample += options.sampleSeconds;
        }
    }
    // The rates divide by the time that really passed, which can be a little more than the seconds
    // asked for.
    const double measured = secondsSince(measureStart);
    const auto cpuAfter = options.serverPid ? readProcessFigures(options.serverPid) : std::nullopt;

    const std::int64_t residentAfter = cpuAfter ? cpuAfter->residentBytes : 0;
    const double events = double(counters.eventsIn - eventsBefore);
    // Needs both readings: if the server could not be read at either end, processor time stays 0
    // and the divisions below are skipped.
    const double cpu = cpuBefore && cpuAfter ? cpuAfter->cpuSeconds - cpuBefore->cpuSeconds : 0;
    const double kernel =
        cpuBefore && cpuAfter ? cpuAfter->systemSeconds - cpuBefore->systemSeconds : 0;
    // Growth over the baseline per signed-up connection: 100,000,000 bytes over 20,000 connections
    // is 5,000 each.
    const double perIdle =
        connections > 0 ? double(residentIdle - residentBefore) / double(connections) : 0;
    // Measured from the same baseline as the idle figure, so it contains the idle cost and is not
    // an addition to it.
    const double perConnection = connections > 0 && cpuAfter
                                     ? double(residentAfter - residentBefore) / double(connections)
                                     : 0;
    std::printf("connections        %llu signed up of %llu (%.1f s)\n",
                (unsigned long long)connections, (unsigned long long)connectionsWanted,
                connectSeconds);
    std::printf("matches finished   %llu in %.1f s (%llu started in all)\n",
                (unsigned long long)(counters.matchesFinished - finishedBefore), measured,
                (unsigned long long)counters.matchesStarted.load());
    std::printf("move echo          p50 %.3f ms  p99 %.3f ms  p99.9 %.3f ms  (%llu moves)\n",
                echoes.quantile(0.5) / 1000.0, echoes.quantile(0.99) / 1000.0,
                echoes.quantile(0.999) / 1000.0, (unsigned long long)echoes.count());
    std::printf("events             %.0f a second in (%.0f requests a second out, %llu chats)\n",
                events / measured, double(counters.requestsOut - requestsBefore) / measured,
                (unsigned long long)(counters.chats - chatsBefore));
    std::printf("errors             %llu (server closed %llu connections in all)\n",
                (unsigned long long)(counters.errors - errorsBefore),
                (unsigned long long)counters.closes.load());
    if (options.serverPid) {
        std::printf(
            "server cpu         %.2f s over %.1f s (%.0f %% in the kernel): %.0f events per cpu "
            "second\n",
            cpu, measured, cpu > 0 ? 100 * kernel / cpu : 0.0, cpu > 0 ? events / cpu : 0.0);
        std::printf(
            "server memory      %.0f bytes per idle connection, %.0f while playing "
            "(rss %lld -> %lld -> %lld)\n",
            perIdle, perConnection, (long long)residentBefore, (long long)residentIdle,
            (long long)residentAfter);
    }
    // Printed with or without a server pid, so scripts find the same keys; the server figures are
    // then 0. Latencies are in microseconds here, in milliseconds above. Tables are still playing,
    // so counters read again may be slightly ahead of the lines above.
    std::printf(
        "RESULT connections=%llu matches=%llu moves=%llu p50_us=%lld p99_us=%lld "
        "p999_us=%lld events_per_s=%.0f errors=%llu cpu_s=%.3f events_per_cpu_s=%.0f "
        "idle_bytes_per_conn=%.0f play_bytes_per_conn=%.0f seconds=%.2f sys_cpu_s=%.3f\n",
        (unsigned long long)connections,
        (unsigned long long)(counters.matchesFinished - finishedBefore),
        (unsigned long long)echoes.count(), (long long)echoes.quantile(0.5),
        (long long)echoes.quantile(0.99), (long long)echoes.quantile(0.999), events / measured,
        (unsigned long long)(counters.errors - errorsBefore), cpu, cpu > 0 ? events / cpu : 0.0,
        perIdle, perConnection, measured, kernel);
    std::fflush(stdout);

    // The order matters: the tables are told to stop while their threads still run, and get 300 ms
    // to act on it. Then the guards go, stop() makes run() return even with work pending, and the
    // joins ensure that no handler is running when the tables and contexts are destroyed.
    for (auto& table : tables) table->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    work.clear();
    for (auto& context : contexts) context->stop();
    for (auto& thread : threads) thread.join();
    // Only errors since the end of the warm-up decide the status; those while connecting do not
    // count.
    return counters.errors - errorsBefore > 0 ? 1 : 0;
}
