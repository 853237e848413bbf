#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <map>

#include "RoomRequests.h"
#include "server/game/SteadyClock.h"

namespace server::testing {
namespace {

namespace asio = boost::asio;

// Connections placed by the test on one of two contexts.
class TwoPlaces : public ConnectionPlaces {
  public:
    asio::io_context* homeOf(ConnectionId connection) const override {
        const auto found = home.find(connection);
        return found == home.end() ? nullptr : found->second;
    }
    std::map<ConnectionId, asio::io_context*> home;
};

// A harness whose rooms may run on a second context, `far`.
struct TwoContexts {
    TwoContexts() { h.service->placeRooms(places, {&h.io, &far}); }
    ~TwoContexts() { settle(); }

    ConnectionId signUpOn(asio::io_context& context, const std::string& device) {
        const ConnectionId c = h.signUp(device);
        places.home[c] = &context;
        return c;
    }
    void ask(ConnectionId c, const std::string& code, const std::string& data) {
        h.sendText(c, code, data);
        settle();
    }
    void settle() {
        for (;;) {
            h.io.restart();
            far.restart();
            if (h.io.poll() + far.poll() == 0) return;
        }
    }

    asio::io_context far;
    TwoPlaces places;
    Harness h;
};

TEST(RoomPlacement, ARoomRunsOnItsFirstPlayersContext) {
    for (const bool onFar : {false, true}) {
        TwoContexts t;
        asio::io_context& home = onFar ? t.far : t.h.io;
        const ConnectionId creator = t.signUpOn(home, "creator");
        t.h.sendText(creator, "CR", createRoomData());
        // The lobby ran on the first context; the room answers only once its own has run.
        EXPECT_EQ(t.h.last(creator, "CR").has_value(), !onFar);
        t.settle();
        const Received answer = t.h.must(creator, "CR");
        ASSERT_FALSE(answer.err) << answer.msg;

        // A player of the other context still reaches it, both ways.
        const ConnectionId joiner = t.signUpOn(onFar ? t.h.io : t.far, "joiner");
        t.ask(joiner, "JRB", R"({"room_code":")" + answer.text("room_code") + R"("})");
        const Received joined = t.h.must(joiner, "JRB");
        EXPECT_FALSE(joined.err) << joined.msg;
        EXPECT_EQ(joined.text("_id"), answer.text("_id"));
        EXPECT_TRUE(t.h.last(creator, "NU").has_value());
    }
}

TEST(RoomPlacement, OfEquallyFullTablesAQuickMatchTakesTheOneBesideTheJoiner) {
    for (const bool joinerOnFar : {false, true}) {
        TwoContexts t;
        // Table one fills (both on the first context), table two opens on `far`; one player
        // leaves table one before it starts, so each has one player waiting.
        const ConnectionId a = t.signUpOn(t.h.io, "a");
        t.ask(a, "JR", quickMatchData(2));
        const std::string near = t.h.must(a, "JR").text("_id");
        const ConnectionId b = t.signUpOn(t.h.io, "b");
        t.ask(b, "JR", quickMatchData(2));
        ASSERT_EQ(t.h.must(b, "JR").text("_id"), near);
        const ConnectionId c = t.signUpOn(t.far, "c");
        t.ask(c, "JR", quickMatchData(2));
        const std::string far = t.h.must(c, "JR").text("_id");
        ASSERT_NE(far, near);
        t.ask(b, "RU", roomData(near));

        const ConnectionId d = t.signUpOn(joinerOnFar ? t.far : t.h.io, "d");
        t.ask(d, "JR", quickMatchData(2));
        const Received joined = t.h.must(d, "JR");
        ASSERT_FALSE(joined.err) << joined.msg;
        EXPECT_EQ(joined.text("_id"), joinerOnFar ? far : near);
    }
}

TEST(RoomPlacement, AFullerTableStillFillsFirstWhereverItRuns) {
    TwoContexts t;
    const ConnectionId a = t.signUpOn(t.h.io, "a");
    t.ask(a, "JR", quickMatchData(3));
    const ConnectionId b = t.signUpOn(t.h.io, "b");
    t.ask(b, "JR", quickMatchData(3));
    const std::string fuller = t.h.must(a, "JR").text("_id");
    ASSERT_EQ(t.h.must(b, "JR").text("_id"), fuller);

    const ConnectionId d = t.signUpOn(t.far, "d");
    t.ask(d, "JR", quickMatchData(3));
    EXPECT_EQ(t.h.must(d, "JR").text("_id"), fuller);
}

TEST(SteadyClockPlacement, ATimerFiresOnTheContextThatSetIt) {
    asio::io_context first;
    asio::io_context second;
    SteadyClock clock(first);
    clock.setNearby({&first, &second});
    std::vector<std::unique_ptr<GameClock::Timer>> timers;
    struct Case {
        const char* name;
        asio::io_context* setFrom;  // null: a thread that runs neither
        asio::io_context* firesOn;
    };
    for (const Case& c :
         {Case{"from the second", &second, &second}, Case{"from the first", &first, &first},
          Case{"from elsewhere", nullptr, &first}}) {
        bool fired = false;
        auto set = [&] {
            timers.push_back(clock.after(GameClock::Millis(0), [&] {
                EXPECT_TRUE(c.firesOn->get_executor().running_in_this_thread()) << c.name;
                fired = true;
            }));
        };
        if (c.setFrom) {
            asio::post(*c.setFrom, set);
            c.setFrom->restart();
            c.setFrom->poll();
        } else {
            set();
        }
        // The other context gets its turn first; the callback checks where it runs.
        asio::io_context* other = c.firesOn == &first ? &second : &first;
        other->restart();
        other->poll();
        c.firesOn->restart();
        if (!fired) c.firesOn->run_one_for(std::chrono::seconds(10));
        EXPECT_TRUE(fired) << c.name;
    }
}

}  // namespace
}  // namespace server::testing
