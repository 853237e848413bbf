#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace server::test {
namespace {

class Ledger : public ::testing::Test {
  protected:
    void SetUp() override {
        store = folder.open();
        for (const char* device : {"a", "b", "c"}) players.push_back(guest(*store, device, 1000));
    }

    AccountFigures figures(int player) {
        auto [status, account] =
            awaitAccount([&](auto done) { store->findById(players[player].id, done); });
        EXPECT_EQ(status, StoreStatus::ok);
        return account.figures;
    }

    void expectCoinsConserved() {
        CoinCensus c = census(folder.databasePath());
        EXPECT_TRUE(c.ledgerMatchesAccounts);
        EXPECT_EQ(c.accounts + c.openPots + c.kept, c.issued);
    }

    StoreStatus start(const std::string& pot, std::int64_t fee, std::vector<int> seats) {
        MatchStart s{pot, "room-1", fee, static_cast<int>(seats.size()), {}};
        for (int seat : seats) s.playerIds.push_back(players[seat].id);
        return await([&](auto done) { store->startMatch(s, done); });
    }

    StoreFolder folder;
    std::unique_ptr<SqliteStore> store;
    std::vector<Account> players;
};

TEST_F(Ledger, AMatchDebitsItsFeesAndPaysThePotToTheWinnerOnce) {
    ASSERT_EQ(start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 900);
    EXPECT_EQ(figures(1).totalMatch, 1);
    EXPECT_EQ(figures(2).playerMatch3, 1);
    expectCoinsConserved();

    MatchPayout payout{"pot-1",
                       {{players[0].id, 300, true, 10},
                        {players[1].id, 0, false, 5},
                        {players[2].id, 0, false, 5}}};
    EXPECT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 1200);
    EXPECT_EQ(figures(0).totalWin, 1);
    EXPECT_EQ(figures(0).xp, 10);
    EXPECT_EQ(figures(1).coins, 900);
    EXPECT_EQ(figures(1).totalLose, 1);
    EXPECT_EQ(figures(1).xp, 5);

    // The same payout again (a retry, a second end report) changes nothing.
    EXPECT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::closed);
    EXPECT_EQ(figures(0).coins, 1200);
    EXPECT_EQ(figures(0).totalWin, 1);
    EXPECT_EQ(start("pot-1", 100, {0, 1}), StoreStatus::closed);
    expectCoinsConserved();
}

TEST_F(Ledger, AHouseCutIsKeptInTheBooksAndLevelsFollowExperience) {
    ASSERT_EQ(start("pot-1", 100, {0, 1}), StoreStatus::ok);
    MatchPayout payout{"pot-1", {{players[0].id, 190, true, 45}, {players[1].id, 0, false, 0}}};
    ASSERT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 1090);
    EXPECT_EQ(figures(0).level, levelForExperience(45));
    expectCoinsConserved();
}

// Seats beyond the paying players are the server's computer players: the house stands behind
// their stakes, so a prize above what the pot holds comes from the house, on a line of its own.
TEST_F(Ledger, APrizeAboveWhatThePersonsPaidInIsTheHousesAndBalancesTheCensus) {
    MatchStart s{"pot-c", "room-1", 100, 4, {players[0].id}};
    ASSERT_EQ(await([&](auto done) { store->startMatch(s, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 900);
    EXPECT_EQ(figures(0).playerMatch4, 1);
    MatchPayout greedy{"pot-c", {{players[0].id, 401, true, 10}}};
    EXPECT_EQ(await([&](auto done) { store->payOut(greedy, done); }), StoreStatus::failed);
    MatchPayout prize{"pot-c", {{players[0].id, 190, true, 10}}};
    ASSERT_EQ(await([&](auto done) { store->payOut(prize, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 1090);
    // The house's 90 are brought in like a bonus: three starts of 1000 and them.
    EXPECT_EQ(census(folder.databasePath()).issued, 3090);
    EXPECT_EQ(census(folder.databasePath()).kept, 0);
    expectCoinsConserved();

    // A computer player won: the person's fee is the house's.
    MatchStart lost{"pot-d", "room-1", 100, 2, {players[1].id}};
    ASSERT_EQ(await([&](auto done) { store->startMatch(lost, done); }), StoreStatus::ok);
    MatchPayout loss{"pot-d", {{players[1].id, 0, false, 5}}};
    ASSERT_EQ(await([&](auto done) { store->payOut(loss, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(1).coins, 900);
    EXPECT_EQ(figures(1).totalLose, 1);
    EXPECT_EQ(census(folder.databasePath()).kept, 100);
    expectCoinsConserved();
    // More paying players than seats is no match.
    MatchStart crowded{"pot-e", "room-1", 100, 1, {players[0].id, players[1].id}};
    EXPECT_EQ(await([&](auto done) { store->startMatch(crowded, done); }), StoreStatus::failed);
}

TEST_F(Ledger, PayoutsThatWouldMakeCoinsOrPayStrangersAreRefused) {
    ASSERT_EQ(start("pot-1", 100, {0, 1}), StoreStatus::ok);
    struct Case {
        const char* what;
        MatchPayout payout;
        StoreStatus expected;
    };
    const Case cases[] = {
        {"more than every seat's fee",
         {"pot-1", {{players[0].id, 201, true, 0}}},
         StoreStatus::failed},
        {"a player not in the match",
         {"pot-1", {{players[2].id, 200, true, 0}}},
         StoreStatus::notFound},
        {"one player twice",
         {"pot-1", {{players[0].id, 100, true, 0}, {players[0].id, 100, true, 0}}},
         StoreStatus::failed},
        {"a negative credit", {"pot-1", {{players[0].id, -5, true, 0}}}, StoreStatus::failed},
        {"no such pot", {"pot-x", {{players[0].id, 1, true, 0}}}, StoreStatus::notFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(await([&](auto done) { store->payOut(c.payout, done); }), c.expected) << c.what;
    }
    EXPECT_EQ(figures(0).coins, 900);
    EXPECT_EQ(figures(0).totalWin, 0);
    expectCoinsConserved();
}

TEST_F(Ledger, ABadStartChangesNothing) {
    EXPECT_EQ(start("pot-1", 100, {0, 0}), StoreStatus::failed);  // one player twice
    EXPECT_EQ(start("pot-2", -1, {0, 1}), StoreStatus::failed);
    MatchStart stranger{"pot-3", "r", 10, 2, {players[0].id, "ffffffffffffffffffffffff"}};
    EXPECT_EQ(await([&](auto done) { store->startMatch(stranger, done); }), StoreStatus::notFound);
    EXPECT_EQ(figures(0).coins, 1000);
    EXPECT_EQ(figures(0).totalMatch, 0);
    expectCoinsConserved();
}

TEST_F(Ledger, ALeaverCountsOneLossAndIsNotCountedAgainAtTheEnd) {
    ASSERT_EQ(start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    LeaverLoss loss{"pot-1", {players[2].id, 0, false, 0}};
    EXPECT_EQ(await([&](auto done) { store->recordLeaver(loss, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->recordLeaver(loss, done); }), StoreStatus::closed);
    EXPECT_EQ(figures(2).totalLose, 1);
    MatchPayout payout{"pot-1",
                       {{players[0].id, 300, true, 10},
                        {players[1].id, 0, false, 5},
                        {players[2].id, 0, false, 5}}};
    ASSERT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(2).totalLose, 1);
    EXPECT_EQ(figures(2).coins, 900);  // the leaver's fee stayed in the pot
    EXPECT_EQ(figures(0).coins, 1200);
    expectCoinsConserved();
}

TEST_F(Ledger, ALeaverRefundedBeforeTheMatchBeganGetsItsFeeAndNoLoss) {
    ASSERT_EQ(start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    LeaverLoss refund{"pot-1", {players[2].id, 100, false, 0}, true};
    EXPECT_EQ(await([&](auto done) { store->recordLeaver(refund, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->recordLeaver(refund, done); }), StoreStatus::closed);
    EXPECT_EQ(figures(2).coins, 1000);
    EXPECT_EQ(figures(2).totalLose, 0);
    EXPECT_EQ(figures(2).totalMatch, 0);  // never played: not counted
    EXPECT_EQ(figures(2).playerMatch3, 0);
    EXPECT_EQ(figures(1).totalMatch, 1);
    MatchPayout payout{"pot-1", {{players[0].id, 300, true, 10}, {players[1].id, 0, false, 5}}};
    EXPECT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::failed)
        << "the refunded fee is no longer in the pot";
    payout.lines[0].coins = 200;
    ASSERT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(0).coins, 1100);
    EXPECT_EQ(figures(2).totalLose, 0);
    expectCoinsConserved();
}

// A match called off gives every player its fee back: those who left with a loss too, those
// refunded before it began not twice. The pot then takes nothing more.
TEST_F(Ledger, ACalledOffMatchGivesEveryFeeBackOnce) {
    ASSERT_EQ(start("pot-1", 100, {0, 1, 2}), StoreStatus::ok);
    LeaverLoss early{"pot-1", {players[2].id, 100, false, 0}, true};
    ASSERT_EQ(await([&](auto done) { store->recordLeaver(early, done); }), StoreStatus::ok);
    LeaverLoss left{"pot-1", {players[1].id, 0, false, 0}};
    ASSERT_EQ(await([&](auto done) { store->recordLeaver(left, done); }), StoreStatus::ok);
    const MatchRefund refund{"pot-1", {players[0].id, players[1].id, players[2].id}};
    EXPECT_EQ(await([&](auto done) { store->refundMatch(refund, done); }), StoreStatus::ok);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(figures(p).coins, 1000) << "player " << p;
    EXPECT_EQ(figures(1).totalLose, 1) << "leaving still counts";
    EXPECT_EQ(figures(0).totalWin, 0);
    EXPECT_EQ(await([&](auto done) { store->refundMatch(refund, done); }), StoreStatus::closed);
    MatchPayout late{"pot-1", {{players[0].id, 0, true, 10}}};
    EXPECT_EQ(await([&](auto done) { store->payOut(late, done); }), StoreStatus::closed);
    EXPECT_EQ(await([&](auto done) {
                  store->refundMatch({"no-such-pot", {}}, done);
              }),
              StoreStatus::notFound);
    expectCoinsConserved();

    // At a restart, a player refunded before its match began is not refunded again.
    ASSERT_EQ(start("pot-2", 50, {0, 1}), StoreStatus::ok);
    LeaverLoss gone{"pot-2", {players[1].id, 50, false, 0}, true};
    ASSERT_EQ(await([&](auto done) { store->recordLeaver(gone, done); }), StoreStatus::ok);
    store.reset();
    store = folder.open();
    Completion<StoreStatus, int> refunded;
    store->refundOpenPots(refunded.callback());
    EXPECT_EQ(refunded.get(), std::make_tuple(StoreStatus::ok, 1));
    EXPECT_EQ(figures(0).coins, 1000);
    EXPECT_EQ(figures(1).coins, 1000);
    expectCoinsConserved();
}

TEST_F(Ledger, OpenPotsAreRefundedAtTheNextStartAndOnlyOnce) {
    ASSERT_EQ(start("pot-1", 100, {0, 1}), StoreStatus::ok);
    ASSERT_EQ(start("pot-2", 50, {1, 2}), StoreStatus::ok);
    ASSERT_EQ(start("pot-3", 10, {0, 2}), StoreStatus::ok);
    MatchPayout payout{"pot-3", {{players[0].id, 20, true, 10}, {players[2].id, 0, false, 5}}};
    ASSERT_EQ(await([&](auto done) { store->payOut(payout, done); }), StoreStatus::ok);
    ComputerMatchFee device{"pot-c", players[0].id, 40, 4};
    ASSERT_EQ(await([&](auto done) { store->debitComputerMatch(device, done); }), StoreStatus::ok);

    store.reset();  // the server stops with two online matches running
    store = folder.open();
    Completion<StoreStatus, int> refunded;
    store->refundOpenPots(refunded.callback());
    EXPECT_EQ(refunded.get(), std::make_tuple(StoreStatus::ok, 2));
    EXPECT_EQ(figures(0).coins, 1000 + 10 - 40);  // the computer match stays debited
    EXPECT_EQ(figures(1).coins, 1000);
    EXPECT_EQ(figures(2).coins, 990);
    // Refunded matches are not counted as played; the one that was paid out stays counted.
    EXPECT_EQ(figures(1).totalMatch, 0);
    EXPECT_EQ(figures(1).playerMatch2, 0);
    EXPECT_EQ(figures(0).totalMatch, 2);  // pot-3 and the computer match
    expectCoinsConserved();

    Completion<StoreStatus, int> again;
    store->refundOpenPots(again.callback());
    EXPECT_EQ(again.get(), std::make_tuple(StoreStatus::ok, 0));
    EXPECT_EQ(figures(1).coins, 1000);
}

// The pot of a match against computer players is the whole table's (fee x players): the
// computer players' stakes are the house's.
TEST_F(Ledger, AComputerMatchTakesOneFeeAndPaysAtMostItsPotOnce) {
    ComputerMatchFee fee{"pot-c", players[0].id, 100, 4};
    ASSERT_EQ(await([&](auto done) { store->debitComputerMatch(fee, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->debitComputerMatch(fee, done); }), StoreStatus::closed);
    EXPECT_EQ(figures(0).coins, 900);
    EXPECT_EQ(figures(0).playerMatch4, 1);

    ComputerMatchResult greedy{"pot-c", {players[0].id, 401, true, 10}};
    EXPECT_EQ(await([&](auto done) { store->settleComputerMatch(greedy, done); }),
              StoreStatus::failed);
    ComputerMatchResult fair{"pot-c", {players[0].id, 400, true, 10}};
    EXPECT_EQ(await([&](auto done) { store->settleComputerMatch(fair, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->settleComputerMatch(fair, done); }),
              StoreStatus::closed);
    EXPECT_EQ(figures(0).coins, 1300);
    EXPECT_EQ(figures(0).totalWin, 1);
    ComputerMatchResult other{"pot-c", {players[1].id, 1, true, 0}};
    EXPECT_NE(await([&](auto done) { store->settleComputerMatch(other, done); }), StoreStatus::ok);
    expectCoinsConserved();
}

TEST_F(Ledger, EachBonusIsPaidOncePerItsRule) {
    const std::string id = players[0].id;
    struct Case {
        const char* what;
        BonusCredit credit;
        StoreStatus expected;
    };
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
        EXPECT_EQ(await([&](auto done) { store->creditBonus(c.credit, done); }), c.expected)
            << c.what;
    auto [status, account] = awaitAccount([&](auto done) { store->findById(id, done); });
    EXPECT_EQ(account.figures.coins, 1000 + 100 + 200 + 50 + 500);
    EXPECT_EQ(account.lastSignInDay, 20001);
    EXPECT_EQ(account.signInStreak, 2);
    EXPECT_EQ(account.lastVideoBonusAt, 5000);
    EXPECT_TRUE(account.facebookBonusPaid);
    expectCoinsConserved();
}

}  // namespace
}  // namespace server::test
