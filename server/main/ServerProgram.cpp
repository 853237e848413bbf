/*
 * Runs the server from configuration to exit. It opens the store, builds the routes, transport,
 * optional cluster and game, settles matches left open, and only then lets clients connect. After
 * that this thread stays in the I/O loop until a signal starts Shutdown, which ends the loop once
 * the store is flushed. The objects refer to each other by pointer and reference, so the order in
 * which the locals are declared, and so destroyed in reverse, matters.
 */
#include "server/main/ServerProgram.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "server/cluster/Cluster.h"
#include "server/config/ConfigLoader.h"
#include "server/game/GameService.h"
#include "server/log/Log.h"
#include "server/main/HealthRoutes.h"
#include "server/main/MeteredStore.h"
#include "server/main/PlayRoutes.h"
#include "server/main/SinkRelay.h"
#include "server/main/StoreChoice.h"
#include "server/main/VerifierChoice.h"
#include "server/photos/PhotoMetrics.h"
#include "server/photos/PhotoRoutes.h"
#include "server/transport/IoContexts.h"
#include "server/transport/Transport.h"

namespace server {

namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// The environment is passed in both cases, so it has a say with or without a file.
ConfigResult loadConfig(const CommandLine& line) {
    if (line.configPath.empty()) return defaultConfig(processEnvironment());
    return loadConfigFile(line.configPath, processEnvironment());
}

// Written whole and then renamed, so a reader never sees half a number.
bool writeReadyFile(const std::string& path, unsigned short port) {
    // The partial file lies beside the final one, so the rename stays within one file system.
    const std::string partial = path + ".partial";
    {
        // The inner block closes the stream, and so empties its buffer, before the rename makes
        // the file visible.
        std::ofstream out(partial, std::ios::trunc);
        out << port << "\n";
        if (!out) return false;
    }
    std::error_code failure;
    std::filesystem::rename(partial, path, failure);
    return !failure;
}

// The caller passes a copy of the configuration with the bound port filled in, so "(any free)"
// appears only if the port is still 0.
std::string describe(const ServerConfig& config, const std::string& databasePath) {
    std::string text = "listening on " + config.transport.bindAddress + " port ";
    text += config.transport.port == 0 ? std::string("(any free)")
                                       : std::to_string(config.transport.port);
    text += ", database " + databasePath;
    text += ", " + std::to_string(config.game.rooms.size()) + " room tiers";
    text += ", minimum client version " + config.game.minimumVersion;
    return text;
}

// Stops in order: no new connections, the game refuses new work and lets the store commit,
// every client is told, and once they are gone (or the grace is up) the I/O threads end.
class Shutdown {
  public:
    Shutdown(IoContexts& io, Transport& transport, GameService& game, Store& store,
             HealthRoutes& health, std::chrono::milliseconds grace)
        : io_(io),
          transport_(transport),
          game_(game),
          store_(store),
          health_(health),
          grace_(grace),
          timer_(io.main()) {}

    // Called from the signal handler in the I/O loop. The first signal starts the orderly stop; a
    // later one skips waiting for clients and the game but still goes through finish(), so the
    // store is flushed either way.
    void begin(int signal) {
        if (started_) {
            logWarning("server", "second signal " + std::to_string(signal) + ": stopping now");
            finish();
            return;
        }
        started_ = true;
        // A steady clock, so changing the system time neither stretches nor cuts the grace.
        deadline_ = Clock::now() + grace_;
        logInfo("server", "signal " + std::to_string(signal) + ": stopping; " +
                              std::to_string(transport_.openSessions()) + " session(s) open");
        health_.setStopping();
        transport_.stopAccepting();
        // The callback only sets an atomic flag that wait() polls, so it may run on another thread
        // without touching the timer or the other fields.
        game_.stop([this] { gameStopped_.store(true); });
        transport_.closeAll("server shutting down");
        wait();
    }

  private:
    // Polls until both the game has stopped and no session is open, or the deadline passes. With a
    // grace of 0 the first call already finds the deadline reached unless all is done.
    void wait() {
        if (gameStopped_.load() && transport_.openSessions() == 0) return finish();
        if (Clock::now() >= deadline_) {
            logWarning("server",
                       "stop grace of " + std::to_string(grace_.count()) + " ms is over with " +
                           std::to_string(transport_.openSessions()) + " session(s) still open");
            return finish();
        }
        timer_.expires_after(std::chrono::milliseconds(20));
        timer_.async_wait([this](const boost::system::error_code& error) {
            // finish() cancels the timer, which arrives here as an error and ends the polling.
            if (!error) wait();
        });
    }

    void finish() {
        // A second signal can finish while a timer handler is already queued without an error, and
        // more signals can follow; the flag keeps the flush from being asked for twice.
        if (finished_) return;
        finished_ = true;
        timer_.cancel();
        // The loop is stopped from the flush's callback, not after the call, because the flush may
        // complete later and the loop must run until then.
        store_.flush([this] {
            logInfo("server", "ledger flushed");
            io_.stop();
        });
    }

    IoContexts& io_;
    Transport& transport_;
    GameService& game_;
    Store& store_;
    HealthRoutes& health_;
    std::chrono::milliseconds grace_;
    asio::steady_timer timer_;
    Clock::time_point deadline_{};
    bool started_ = false;
    bool finished_ = false;
    std::atomic<bool> gameStopped_{false};
};

}  // namespace

// Returns 0 after an orderly stop or a good configuration check, 2 for a bad configuration and 1
// when a later step of the start fails.
int runServer(const CommandLine& line) {
    ConfigResult loaded = loadConfig(line);
    if (!loaded) {
        std::cerr << "quadrazo-server: " << loaded.error().message() << "\n";
        return 2;
    }
    const ServerConfig& config = *loaded;
    // Leaves before the store is opened, so a check creates and changes nothing there.
    if (line.checkOnly) {
        std::cout << "quadrazo-server: the configuration is good ("
                  << (line.configPath.empty() ? std::string("defaults") : line.configPath) << ")\n";
        return 0;
    }
    setLogLevel(config.logLevel);
    // Writing to a socket whose peer has gone raises SIGPIPE, which would end the process;
    // ignored, the write returns an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    engine::Result<OpenedStore> opened = openStore(config);
    if (!opened) {
        logError("server", opened.error());
        return 1;
    }
    // The ledger's commits and their latency are measured on the way to the real store.
    MeteredStore store(*opened->store);
    engine::Result<ChosenVerifier> facebook = chooseVerifier(config);
    if (!facebook) {
        logError("server", facebook.error());
        return 1;
    }
    PhotoFolder photoFolder((std::filesystem::path(config.store.dataFolder) / "photos").string());
    if (const engine::Result<void> prepared = photoFolder.prepare(); !prepared) {
        logError("server", prepared.error());
        return 1;
    }

    // hardware_concurrency() may return 0 when the number is unknown, and max turns that into one
    // thread. A configured count is taken as it is: 4 gives 4 whatever the machine has.
    const unsigned threads = config.ioThreads != 0
                                 ? config.ioThreads
                                 : std::max(1u, std::thread::hardware_concurrency());
    IoContexts contexts(threads);
    asio::io_context& io = contexts.main();
    // Signals are caught from here on, before any thread exists to take them.
    asio::signal_set signals(io, SIGINT, SIGTERM);

    SinkRelay relay;
    // The routes are built before the transport and the game they report on. Their lambdas capture
    // these pointers by reference, so they see null, and answer with empty counters or false,
    // until both are set below.
    Transport* transportSeen = nullptr;
    GameService* gameSeen = nullptr;
    HealthRoutes health([&] { return transportSeen ? transportSeen->stats() : TransportStats{}; },
                        [&] { return gameSeen ? gameSeen->counters() : GameCounters{}; });
    PhotoRoutes photos(photoFolder, config.social,
                       [&](const std::string& id, const std::string& ip) {
                           return gameSeen != nullptr && gameSeen->signedUpFrom(id, ip);
                       });
    health.addSource([&photos] { return photoMetrics(photos.counters()); });
    health.addSource([&store] { return store.metricsText(); });
    health.setStoreFailing([&store] { return store.writesFailing(); });
    health.addSource([&] { return gameSeen ? gameSeen->tallyText() : std::string(); });
    // Without a folder of its own the server serves the browser game installed beside it.
    const std::string playFolder = config.playFolder.empty()
                                       ? PlayRoutes::installedFolder(PlayRoutes::runningProgram())
                                       : config.playFolder;
    PlayRoutes play(playFolder, "cipher_key = " + config.game.cipherKey +
                                    "\naccess_key = " + config.game.accessKey + "\n");
    // The transport needs its receiver before the game exists, and the game needs the transport's
    // outbox. The relay breaks that circle: it is passed here and gets its target further down.
    // The three routes are declared earlier and so outlive the transport that holds their
    // addresses.
    Transport transport(io, contexts.all(), config.transport, relay, {&health, &photos, &play});
    // Several nodes: the cluster stands between the transport and the game both ways.
    std::unique_ptr<Cluster> cluster;
    if (config.cluster.enabled())
        cluster =
            std::make_unique<Cluster>(config.cluster, config.game.cipherKey, transport.outbox());
    GameService game(config.game, store, cluster ? *cluster : transport.outbox(), io);
    // Only a raw pointer is passed; `facebook` keeps the verifier and, declared before the game,
    // outlives it.
    game.setFacebookVerifier(facebook->verifier.get());
    // Moves and their echoes stay on the thread of the table's connections.
    game.placeRooms(transport.places(), contexts.all());
    transportSeen = &transport;
    gameSeen = &game;
    if (cluster) {
        game.setCluster(cluster.get());
        if (const engine::Result<void> joined = cluster->start(game); !joined) {
            logError("server", joined.error());
            return 1;
        }
        // The relay has its target before transport.start(), so the first client's events already
        // have somewhere to go.
        relay.setTarget(cluster.get());
    } else {
        relay.setTarget(&game);
    }

    // The wait blocks this thread before it reaches contexts.run(), so the count must come from
    // another thread or from within game.start() itself.
    std::promise<int> refunds;
    game.start([&](int count) { refunds.set_value(count); });
    auto refunded = refunds.get_future();
    // get() is called only once the future is ready, so it cannot block beyond the ten minutes. A
    // negative count reports failure; 0 just means that nothing was open.
    if (refunded.wait_for(std::chrono::minutes(10)) != std::future_status::ready ||
        refunded.get() < 0) {
        logError("server", "cannot settle the matches a previous run left open; not starting");
        return 1;
    }

    const engine::Result<unsigned short> started = transport.start();
    if (!started) {
        logError("server", started.error());
        return 1;
    }
    // A configured port of 0 lets the system choose, so the log line is made from a copy holding
    // the port really bound.
    ServerConfig shown = config;
    shown.transport.port = *started;
    logInfo("server", describe(shown, opened->description) + "; " + facebook->description);
    if (!playFolder.empty()) logInfo("server", "the browser game at /play/ from " + playFolder);
    if (!line.readyFile.empty() && !writeReadyFile(line.readyFile, *started)) {
        logError("server", "cannot write the ready file " + line.readyFile);
        return 1;
    }

    Shutdown shutdown(contexts, transport, game, store, health, config.shutdownGrace);
    // async_wait delivers one signal only, so the handler arms itself again to catch the second.
    // It captures itself by reference, which works because this function does not leave its scope
    // until the loop has ended.
    std::function<void(const boost::system::error_code&, int)> onSignal =
        [&](const boost::system::error_code& error, int signal) {
            if (error) return;
            shutdown.begin(signal);
            signals.async_wait(onSignal);
        };
    signals.async_wait(onSignal);

    // Blocks until Shutdown stops the contexts; what follows is the teardown.
    contexts.run();
    if (cluster) cluster->stop();
    // The store's threads may still be answering reads for the game; they finish (their answers
    // queue on the stopped contexts) before the game they answer is destroyed.
    opened->store.reset();
    logInfo("server", "stopped");
    return 0;
}

}  // namespace server
