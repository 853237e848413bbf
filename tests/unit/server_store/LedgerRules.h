/*
 * Checks how a store moves coins between player accounts, match pots and the house. Each test
 * begins with three guests of 1000 coins, writes through the store's asynchronous calls, waits for
 * each answer, and then reads the accounts back through the store and the totals through the
 * backend's census. A pot opens with startMatch, may lose players through recordLeaver, and is
 * closed by a payout or a refund, after which further writes to it answer closed. Refused writes
 * must leave the figures as they were, and each test also checks that no coins appeared or
 * vanished.
 */
#pragma once

// The ledger's rules as one typed suite, run over every store. A backend gives the fixture a
// fresh database and:
//   bool prepare();                      // false with problem() set when it cannot be had
//   std::string problem() const;
//   std::unique_ptr<Store> open();       // a store on that database; again after a restart
//   CoinCensus census();                 // coins by where they are, read from the database
// A binary instantiates the suite for its backends:
//   INSTANTIATE_TYPED_TEST_SUITE_P(SqliteLedger, LedgerRules, ::testing::Types<SqliteBackend>);

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreTestSupport.h"

namespace server::test {

// In a typed suite the base class depends on a template parameter, so the tests must reach these
// members through this->. Players are named by their index, 0 to 2.
template <typename Backend>
class LedgerRules : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // database or store that is not there.
        ASSERT_TRUE(backend.prepare()) << backend.problem();
        store = backend.open();
        ASSERT_TRUE(store);
        for (const char* device : {"a", "b", "c"}) players.push_back(guest(*store, device, 1000));
    }

    // The server stops and starts again on the same database.
    void restart() {
        // The old store is destroyed before the next is opened. Assigning directly would open the
        // second while the first still held the database, which is not what a restart looks like.
        store.reset();
        store = backend.open();
        ASSERT_TRUE(store);
    }

    // Asks the store each time, because the accounts kept in players are copies from sign-up and
    // their coins go out of date with the first write. Only their ids are used afterwards.
    AccountFigures figures(int player) {
        auto [status, account] =
            awaitAccount([&](auto done) { store->findById(players[player].id, done); });
        EXPECT_EQ(status, StoreStatus::ok);
        return account.figures;
    }

    // Each coin ever issued must be in an account, in an open pot or kept by the house. With three
    // players in a match of fee 100 that is 2700 + 300 + 0 = 3000. The ledger's agreement with the
    // account balances is checked on its own, since the sum alone would not show it.
    void expectCoinsConserved() {
        CoinCensus c = backend.census();
        EXPECT_TRUE(c.ledgerMatchesAccounts);
        EXPECT_EQ(c.accounts + c.openPots + c.kept, c.issued);
    }

    // Opens a match in which every seat is a paying player, so the house has no stake in it. Tests
    // with computer seats, or with wrong seat counts, build their MatchStart themselves.
    StoreStatus start(const std::string& pot, std::int64_t fee, std::vector<int> seats) {
        MatchStart s{pot, "room-1", fee, static_cast<int>(seats.size()), {}};
        for (int seat : seats) s.playerIds.push_back(players[seat].id);
        // The lambda refers to the local s. That holds because call returns only once the store
        // has given its status.
        return call([&](auto done) { store->startMatch(s, done); });
    }

    StoreStatus call(std::function<void(Store::Done)> what) { return await(std::move(what)); }

    // This answer has two parts, the status and the number of pots refunded, so it is collected
    // with a Completion and not through call.
    std::tuple<StoreStatus, int> refundOpenPots() {
        Completion<StoreStatus, int> refunded;
        store->refundOpenPots(refunded.callback());
        return refunded.get();
    }

    // Declared before the store because members are destroyed in reverse order: the store goes
    // first, while the backend that owns its database still exists.
    Backend backend;
    std::unique_ptr<Store> store;
    std::vector<Account> players;
};

TYPED_TEST_SUITE_P(LedgerRules);

// The fee leaves the account and the match is counted at the start, before anyone has won. The
// payout then adds only coins, the win or loss, and experience.
TYPED_TEST_P(LedgerRules, AMatchDebitsItsFeesAndPaysThePotToTheWinnerOnce) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 900);
    EXPECT_EQ(this->figures(1).totalMatch, 1);
    EXPECT_EQ(this->figures(2).playerMatch3, 1);
    this->expectCoinsConserved();

    const auto& p = this->players;
    // Each line gives the player, the coins credited, whether it won, and its experience. The 300
    // are the three fees of 100, so the winner goes from 900 to 1200 and nothing is left for the
    // house.
    MatchPayout payout{"pot-1",
                       {{p[0].id, 300, true, 10}, {p[1].id, 0, false, 5}, {p[2].id, 0, false, 5}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 1200);
    EXPECT_EQ(this->figures(0).totalWin, 1);
    EXPECT_EQ(this->figures(0).xp, 10);
    EXPECT_EQ(this->figures(1).coins, 900);
    EXPECT_EQ(this->figures(1).totalLose, 1);
    EXPECT_EQ(this->figures(1).xp, 5);

    // The same payout again (a retry, a second end report) changes nothing.
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }),
              StoreStatus::closed);
    EXPECT_EQ(this->figures(0).coins, 1200);
    EXPECT_EQ(this->figures(0).totalWin, 1);
    // A pot's id stays used after the payout, so the same match cannot be started and charged a
    // second time.
    EXPECT_EQ(this->start("pot-1", 100, {0, 1}), StoreStatus::closed);
    this->expectCoinsConserved();
}

TYPED_TEST_P(LedgerRules, AHouseCutIsKeptInTheBooksAndLevelsFollowExperience) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1}), StoreStatus::ok);
    const auto& p = this->players;
    // Two fees of 100 make a pot of 200 and only 190 are paid out, so closing the pot books the
    // other 10 as kept.
    MatchPayout payout{"pot-1", {{p[0].id, 190, true, 45}, {p[1].id, 0, false, 0}}};
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 1090);
    EXPECT_EQ(this->figures(0).level, levelForExperience(45));
    EXPECT_EQ(this->backend.census().kept, 10);
    this->expectCoinsConserved();
}

// Seats beyond the paying players are the server's computer players: the house stands behind
// their stakes, so a prize above what the pot holds comes from the house, on a line of its own.
TYPED_TEST_P(LedgerRules, APrizeAboveWhatThePersonsPaidInIsTheHousesAndOnlyForComputerSeats) {
    const auto& p = this->players;
    // Four seats with one paying player leave three to the house. The pot holds only 100, but a
    // prize may go up to four stakes, 400.
    MatchStart s{"pot-c", "room-1", 100, 4, {p[0].id}};
    ASSERT_EQ(this->call([&](auto done) { this->store->startMatch(s, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 900);
    EXPECT_EQ(this->figures(0).playerMatch4, 1);
    // One coin above the 400 is refused, and the pot stays open for the proper payout that
    // follows.
    MatchPayout greedy{"pot-c", {{p[0].id, 401, true, 10}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(greedy, done); }),
              StoreStatus::failed);
    // The pot gives its 100 and the house adds 90. The player goes from 900 to 1090.
    MatchPayout prize{"pot-c", {{p[0].id, 190, true, 10}}};
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(prize, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 1090);
    // The house's 90 are brought in like a bonus: three starts of 1000 and them.
    EXPECT_EQ(this->backend.census().issued, 3090);
    // The whole fee went into the prize, so the house keeps nothing of it.
    EXPECT_EQ(this->backend.census().kept, 0);
    this->expectCoinsConserved();

    // A computer player won: the person's fee is the house's.
    MatchStart lost{"pot-d", "room-1", 100, 2, {p[1].id}};
    ASSERT_EQ(this->call([&](auto done) { this->store->startMatch(lost, done); }), StoreStatus::ok);
    // The payout credits no coins but is still needed: it closes the pot, counts the loss and
    // moves the fee of 100 to the house.
    MatchPayout loss{"pot-d", {{p[1].id, 0, false, 5}}};
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(loss, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(1).coins, 900);
    EXPECT_EQ(this->figures(1).totalLose, 1);
    EXPECT_EQ(this->backend.census().kept, 100);
    this->expectCoinsConserved();

    // A seat refunded before the match began is nobody's stake: the house does not fill it.
    MatchStart people{"pot-p", "room-1", 100, 3, {p[1].id, p[2].id, p[0].id}};
    ASSERT_EQ(this->call([&](auto done) { this->store->startMatch(people, done); }),
              StoreStatus::ok);
    LeaverLoss refund{"pot-p", {p[0].id, 100, false, 0}, true};
    ASSERT_EQ(this->call([&](auto done) { this->store->recordLeaver(refund, done); }),
              StoreStatus::ok);
    // 201 is one more than the two fees that remain. If the emptied seat counted as the house's,
    // up to 300 would be allowed and this would pass.
    MatchPayout beyond{"pot-p", {{p[1].id, 201, true, 0}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(beyond, done); }),
              StoreStatus::failed);
    MatchPayout fair{"pot-p", {{p[1].id, 190, true, 0}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(fair, done); }), StoreStatus::ok);

    // More paying players than seats is no match.
    MatchStart crowded{"pot-e", "room-1", 100, 1, {p[0].id, p[1].id}};
    EXPECT_EQ(this->call([&](auto done) { this->store->startMatch(crowded, done); }),
              StoreStatus::failed);
    this->expectCoinsConserved();
}

// The cases run against one open pot of 200 coins, so each refusal must also leave it open and
// unchanged; otherwise a later case would be answered with closed.
TYPED_TEST_P(LedgerRules, PayoutsThatWouldMakeCoinsOrPayStrangersAreRefused) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1}), StoreStatus::ok);
    const auto& p = this->players;
    struct Case {
        const char* what;
        MatchPayout payout;
        StoreStatus expected;
    };
    // The amounts are chosen so that one rule alone is broken. The player listed twice gets 100 +
    // 100, which the pot could pay, so only the repetition can be the reason. Unknown pots and
    // players outside the match answer notFound, the others failed.
    const Case cases[] = {
        {"more than every seat's fee", {"pot-1", {{p[0].id, 201, true, 0}}}, StoreStatus::failed},
        {"a player not in the match", {"pot-1", {{p[2].id, 200, true, 0}}}, StoreStatus::notFound},
        {"one player twice",
         {"pot-1", {{p[0].id, 100, true, 0}, {p[0].id, 100, true, 0}}},
         StoreStatus::failed},
        {"a negative credit", {"pot-1", {{p[0].id, -5, true, 0}}}, StoreStatus::failed},
        {"a negative experience", {"pot-1", {{p[0].id, 200, true, -1}}}, StoreStatus::failed},
        {"no such pot", {"pot-x", {{p[0].id, 1, true, 0}}}, StoreStatus::notFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(this->call([&](auto done) { this->store->payOut(c.payout, done); }), c.expected)
            << c.what;
    }
    EXPECT_EQ(this->figures(0).coins, 900);
    EXPECT_EQ(this->figures(0).totalWin, 0);
    // Both fees must still be in the open pot: 900 + 900 + 1000 in the accounts and 200 in the
    // pot.
    this->expectCoinsConserved();
}

// A start is all or nothing. Where the second player is unknown or too poor, the first could have
// paid, and its 1000 coins at the end show that its fee was not taken.
TYPED_TEST_P(LedgerRules, ABadStartChangesNothing) {
    const auto& p = this->players;
    Account poor = guest(*this->store, "poor", 50);
    struct Case {
        const char* what;
        MatchStart start;
        StoreStatus expected;
    };
    // Each case has its own pot id, so none can be refused on account of a pot that an earlier
    // case might have left.
    const Case cases[] = {
        {"one player twice", {"pot-1", "r", 100, 2, {p[0].id, p[0].id}}, StoreStatus::failed},
        {"a negative fee", {"pot-2", "r", -1, 2, {p[0].id, p[1].id}}, StoreStatus::failed},
        {"a stranger",
         {"pot-3", "r", 10, 2, {p[0].id, "ffffffffffffffffffffffff"}},
         StoreStatus::notFound},
        {"a player who cannot pay",
         {"pot-4", "r", 100, 2, {p[0].id, poor.id}},
         StoreStatus::failed},
        {"no players", {"pot-5", "r", 10, 2, {}}, StoreStatus::failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(this->call([&](auto done) { this->store->startMatch(c.start, done); }),
                  c.expected)
            << c.what;
    }
    EXPECT_EQ(this->figures(0).coins, 1000);
    EXPECT_EQ(this->figures(0).totalMatch, 0);
    // The fourth guest is not in players, so figures() cannot look it up by index.
    auto [status, after] = awaitAccount([&](auto done) { this->store->findById(poor.id, done); });
    EXPECT_EQ(after.figures.coins, 50);
    EXPECT_EQ(after.figures.totalMatch, 0);
    this->expectCoinsConserved();
}

// A player can leave a match and still be listed in its payout. The loss must be counted by
// whichever comes first and not again by the other.
TYPED_TEST_P(LedgerRules, ALeaverCountsOneLossAndIsNotCountedAgainAtTheEnd) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    const auto& p = this->players;
    LeaverLoss loss{"pot-1", {p[2].id, 0, false, 0}};
    EXPECT_EQ(this->call([&](auto done) { this->store->recordLeaver(loss, done); }),
              StoreStatus::ok);
    // The pot is still open here, so closed refers to this player's place in it: a leaver is
    // recorded once.
    EXPECT_EQ(this->call([&](auto done) { this->store->recordLeaver(loss, done); }),
              StoreStatus::closed);
    EXPECT_EQ(this->figures(2).totalLose, 1);
    // The leaver is listed as a loser again, and the payout is accepted even so. Its totalLose
    // stays at 1.
    MatchPayout payout{"pot-1",
                       {{p[0].id, 300, true, 10}, {p[1].id, 0, false, 5}, {p[2].id, 0, false, 5}}};
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(2).totalLose, 1);
    EXPECT_EQ(this->figures(2).coins, 900);  // the leaver's fee stayed in the pot
    EXPECT_EQ(this->figures(0).coins, 1200);
    // The other way round: this player's loss was counted by the payout, so a report that it left,
    // arriving afterwards, must not add a second one.
    LeaverLoss late{"pot-1", {p[1].id, 0, false, 0}};
    EXPECT_EQ(this->call([&](auto done) { this->store->recordLeaver(late, done); }),
              StoreStatus::closed);
    EXPECT_EQ(this->figures(1).totalLose, 1);
    this->expectCoinsConserved();
}

TYPED_TEST_P(LedgerRules, ALeaverRefundedBeforeTheMatchBeganGetsItsFeeAndNoLoss) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    const auto& p = this->players;
    // The last value marks a player who goes before the match began, and the 100 is its fee coming
    // back. Such a leaver takes its coins out of the pot, unlike one who leaves with a loss.
    LeaverLoss refund{"pot-1", {p[2].id, 100, false, 0}, true};
    EXPECT_EQ(this->call([&](auto done) { this->store->recordLeaver(refund, done); }),
              StoreStatus::ok);
    EXPECT_EQ(this->call([&](auto done) { this->store->recordLeaver(refund, done); }),
              StoreStatus::closed);
    EXPECT_EQ(this->figures(2).coins, 1000);
    EXPECT_EQ(this->figures(2).totalLose, 0);
    EXPECT_EQ(this->figures(2).totalMatch, 0);  // never played: not counted
    EXPECT_EQ(this->figures(2).playerMatch3, 0);
    // The match goes on for the other two, so it still counts as played for them.
    EXPECT_EQ(this->figures(1).totalMatch, 1);
    MatchPayout payout{"pot-1", {{p[0].id, 300, true, 10}, {p[1].id, 0, false, 5}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }),
              StoreStatus::failed)
        << "the refunded fee is no longer in the pot";
    // Two fees of 100 are left. The refused payout did not close the pot, so the corrected one
    // goes through and the winner ends with 900 + 200 = 1100.
    payout.lines[0].coins = 200;
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(this->figures(0).coins, 1100);
    EXPECT_EQ(this->figures(2).totalLose, 0);
    this->expectCoinsConserved();
}

// A match called off gives every player its fee back: those who left with a loss too, those
// refunded before it began not twice. The pot then takes nothing more.
TYPED_TEST_P(LedgerRules, ACalledOffMatchGivesEveryFeeBackOnce) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    const auto& p = this->players;
    // This player has its 100 back already and the pot holds 200. The refund below names it all
    // the same, and it must end with 1000 coins, not 1100.
    LeaverLoss early{"pot-1", {p[2].id, 100, false, 0}, true};
    ASSERT_EQ(this->call([&](auto done) { this->store->recordLeaver(early, done); }),
              StoreStatus::ok);
    // A loss without a refund: the fee stays in the pot until the match is called off.
    LeaverLoss left{"pot-1", {p[1].id, 0, false, 0}};
    ASSERT_EQ(this->call([&](auto done) { this->store->recordLeaver(left, done); }),
              StoreStatus::ok);
    const MatchRefund refund{"pot-1", {p[0].id, p[1].id, p[2].id}};
    EXPECT_EQ(this->call([&](auto done) { this->store->refundMatch(refund, done); }),
              StoreStatus::ok);
    for (int player = 0; player < 3; ++player)
        EXPECT_EQ(this->figures(player).coins, 1000) << "player " << player;
    EXPECT_EQ(this->figures(1).totalLose, 1) << "leaving still counts";
    EXPECT_EQ(this->figures(0).totalMatch, 0) << "a match called off is not one played";
    EXPECT_EQ(this->figures(0).totalWin, 0);
    EXPECT_EQ(this->call([&](auto done) { this->store->refundMatch(refund, done); }),
              StoreStatus::closed);
    // The line credits no coins, so the amount cannot be the reason for the refusal; only the
    // closed pot can.
    MatchPayout late{"pot-1", {{p[0].id, 0, true, 10}}};
    EXPECT_EQ(this->call([&](auto done) { this->store->payOut(late, done); }), StoreStatus::closed);
    EXPECT_EQ(this->call([&](auto done) {
        this->store->refundMatch({"no-such-pot", {}}, done);
    }),
              StoreStatus::notFound);
    EXPECT_FALSE(this->store->writesFailing()) << "refusals are not the database's failures";
    this->expectCoinsConserved();

    // At a restart, a player refunded before its match began is not refunded again.
    ASSERT_EQ(this->start("pot-2", 50, {0, 1}), StoreStatus::ok);
    // Player 1 gets its 50 back at once, so the restart has only player 0's fee to return. The pot
    // is still open and counts as one refunded.
    LeaverLoss gone{"pot-2", {p[1].id, 50, false, 0}, true};
    ASSERT_EQ(this->call([&](auto done) { this->store->recordLeaver(gone, done); }),
              StoreStatus::ok);
    this->restart();
    EXPECT_EQ(this->refundOpenPots(), std::make_tuple(StoreStatus::ok, 1));
    EXPECT_EQ(this->figures(0).coins, 1000);
    EXPECT_EQ(this->figures(1).coins, 1000);
    this->expectCoinsConserved();
}

// Two matches are left open and one is paid out before the restart, with each player in two of the
// three, so a refund that touched the wrong pot would show in someone's coins.
TYPED_TEST_P(LedgerRules, OpenPotsAreRefundedAtTheNextStartAndOnlyOnce) {
    ASSERT_EQ(this->start("pot-1", 100, {0, 1}), StoreStatus::ok);
    ASSERT_EQ(this->start("pot-2", 50, {1, 2}), StoreStatus::ok);
    ASSERT_EQ(this->start("pot-3", 10, {0, 2}), StoreStatus::ok);
    const auto& p = this->players;
    MatchPayout payout{"pot-3", {{p[0].id, 20, true, 10}, {p[2].id, 0, false, 5}}};
    ASSERT_EQ(this->call([&](auto done) { this->store->payOut(payout, done); }), StoreStatus::ok);

    this->restart();  // the server stops with two online matches running
    EXPECT_EQ(this->refundOpenPots(), std::make_tuple(StoreStatus::ok, 2));
    // Player 0 paid 100 and 10 and won 20, which makes 910; the refund of pot-1 brings it to 1010.
    // Player 2 gets its 50 back but has lost the 10 of pot-3.
    EXPECT_EQ(this->figures(0).coins, 1000 + 10);
    EXPECT_EQ(this->figures(1).coins, 1000);
    EXPECT_EQ(this->figures(2).coins, 990);
    // Refunded matches are not counted as played; the one that was paid out stays counted.
    EXPECT_EQ(this->figures(1).totalMatch, 0);
    EXPECT_EQ(this->figures(1).playerMatch2, 0);
    EXPECT_EQ(this->figures(0).totalMatch, 1);
    this->expectCoinsConserved();

    // The first call closed the pots, so a second finds none and credits nothing.
    EXPECT_EQ(this->refundOpenPots(), std::make_tuple(StoreStatus::ok, 0));
    EXPECT_EQ(this->figures(1).coins, 1000);
}

// Every case works on the same account, and the order matters: a repeat is refused only because
// the case before it was accepted.
TYPED_TEST_P(LedgerRules, EachBonusIsPaidOncePerItsRule) {
    const std::string id = this->players[0].id;
    struct Case {
        const char* what;
        BonusCredit credit;
        StoreStatus expected;
    };
    // After the coins come the sign-in day, the streak and the time of the video. A daily bonus is
    // repeated when its day was already paid, a video when its time is the same, the facebook one
    // whenever it was paid before. A sign-in worth 0 coins on a paid day is still accepted.
    const Case cases[] = {
        {"day 1", {id, BonusKind::daily, 100, 20000, 1, 0}, StoreStatus::ok},
        {"day 1 again", {id, BonusKind::daily, 100, 20000, 1, 0}, StoreStatus::closed},
        {"sign-in without bonus", {id, BonusKind::daily, 0, 20000, 1, 0}, StoreStatus::ok},
        {"day 2", {id, BonusKind::daily, 200, 20001, 2, 0}, StoreStatus::ok},
        {"video", {id, BonusKind::video, 50, -1, 0, 5000}, StoreStatus::ok},
        {"the same video", {id, BonusKind::video, 50, -1, 0, 5000}, StoreStatus::closed},
        {"facebook", {id, BonusKind::facebook, 500}, StoreStatus::ok},
        {"facebook again", {id, BonusKind::facebook, 500}, StoreStatus::closed},
        {"negative", {id, BonusKind::video, -50, -1, 0, 9000}, StoreStatus::failed},
        {"stranger", {"nobody", BonusKind::facebook, 500}, StoreStatus::notFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(this->call([&](auto done) { this->store->creditBonus(c.credit, done); }),
                  c.expected)
            << c.what;
    // The sign-in and video marks lie outside the figures, so the whole account is read here.
    auto [status, account] = awaitAccount([&](auto done) { this->store->findById(id, done); });
    // Only the accepted credits add up, to 1850.
    EXPECT_EQ(account.figures.coins, 1000 + 100 + 200 + 50 + 500);
    EXPECT_EQ(account.lastSignInDay, 20001);
    EXPECT_EQ(account.signInStreak, 2);
    // Still the time of the paid video: the refused negative credit carried 9000 and must not have
    // moved it.
    EXPECT_EQ(account.lastVideoBonusAt, 5000);
    EXPECT_TRUE(account.facebookBonusPaid);
    this->expectCoinsConserved();
}

// Every TYPED_TEST_P above has to be listed here by name. gtest compares the two and rejects the
// suite if a test is missing from the list, so a new rule needs an entry as well as a body.
REGISTER_TYPED_TEST_SUITE_P(LedgerRules, AMatchDebitsItsFeesAndPaysThePotToTheWinnerOnce,
                            AHouseCutIsKeptInTheBooksAndLevelsFollowExperience,
                            APrizeAboveWhatThePersonsPaidInIsTheHousesAndOnlyForComputerSeats,
                            PayoutsThatWouldMakeCoinsOrPayStrangersAreRefused,
                            ABadStartChangesNothing,
                            ALeaverCountsOneLossAndIsNotCountedAgainAtTheEnd,
                            ALeaverRefundedBeforeTheMatchBeganGetsItsFeeAndNoLoss,
                            ACalledOffMatchGivesEveryFeeBackOnce,
                            OpenPotsAreRefundedAtTheNextStartAndOnlyOnce,
                            EachBonusIsPaidOncePerItsRule);

}  // namespace server::test
