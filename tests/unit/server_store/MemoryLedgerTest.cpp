/*
 * Runs the shared ledger rules against a store that lives in memory. The backend owns the books
 * and hands out handles that only forward to them, so dropping one handle and opening another
 * plays a server restart without losing an account or a pot. Once coins have moved, the census
 * adds up the books' own maps, giving the same figures that the database version reads from its
 * file.
 */
#include "LedgerRules.h"
#include "MemoryStore.h"

namespace server::test {
namespace {

using server::testing::MemoryStore;

// The server's handle on the books; a restart drops it and opens the same books again. It
// passes on the calls of accounts and the ledger, what the ledger's rules make.
class MemoryHandle : public Store {
  public:
    // Keeps a reference and copies nothing, so the books must outlive the handle.
    explicit MemoryHandle(MemoryStore& books) : books_(books) {}

    // The strings and the callback arrive by value and are moved on. The handle never calls done
    // itself; completing the call is left to the books, and the same holds for the forwarders
    // below.
    void findById(std::string id, AccountDone done) override {
        books_.findById(std::move(id), std::move(done));
    }
    void findOrCreateGuest(std::string deviceId, std::string name, std::int64_t startingCoins,
                           AccountDone done) override {
        books_.findOrCreateGuest(std::move(deviceId), std::move(name), startingCoins,
                                 std::move(done));
    }
    void findGuest(std::string deviceId, AccountDone done) override {
        books_.findGuest(std::move(deviceId), std::move(done));
    }
    void setGuestSecret(std::string id, std::string expected, std::string next,
                        Done done) override {
        books_.setGuestSecret(std::move(id), std::move(expected), std::move(next), std::move(done));
    }
    void findOrCreateFacebook(std::string facebookId, std::string name, std::int64_t startingCoins,
                              AccountDone done) override {
        books_.findOrCreateFacebook(std::move(facebookId), std::move(name), startingCoins,
                                    std::move(done));
    }
    void updateProfile(std::string id, std::string name, std::string pushId, Done done) override {
        books_.updateProfile(std::move(id), std::move(name), std::move(pushId), std::move(done));
    }
    void setCountryCode(std::string id, std::string countryCode, Done done) override {
        books_.setCountryCode(std::move(id), std::move(countryCode), std::move(done));
    }
    void setBan(std::string id, bool banned, std::string reason, Done done) override {
        books_.setBan(std::move(id), banned, std::move(reason), std::move(done));
    }
    void startMatch(MatchStart start, Done done) override {
        books_.startMatch(std::move(start), std::move(done));
    }
    void payOut(MatchPayout payout, Done done) override {
        books_.payOut(std::move(payout), std::move(done));
    }
    void recordLeaver(LeaverLoss loss, Done done) override {
        books_.recordLeaver(std::move(loss), std::move(done));
    }
    void refundMatch(MatchRefund refund, Done done) override {
        books_.refundMatch(std::move(refund), std::move(done));
    }
    void creditBonus(BonusCredit credit, Done done) override {
        books_.creditBonus(std::move(credit), std::move(done));
    }
    void refundOpenPots(CountDone done) override { books_.refundOpenPots(std::move(done)); }
    void flush(std::function<void()> done) override { books_.flush(std::move(done)); }
    bool writesFailing() const override { return books_.writesFailing(); }

  private:
    MemoryStore& books_;
};

// Owns the books for as long as the backend lives, while the handles on them come and go.
class MemoryBackend {
  public:
    // Books in memory need no setup, so preparing succeeds and there is no problem to tell.
    bool prepare() { return true; }
    std::string problem() const { return {}; }
    // Each call makes a new handle on the same books, so what an earlier handle wrote is still
    // there.
    std::unique_ptr<Store> open() { return std::make_unique<MemoryHandle>(books_); }
    CoinCensus census() const {
        CoinCensus c;
        // Starts true because the loop can only disprove it; with no accounts at all, the ledger
        // matches.
        c.ledgerMatchesAccounts = true;
        for (const auto& [id, account] : books_.accounts) {
            c.accounts += account.figures.coins;
            auto line = books_.booked.find(id);
            // An account without a booked line counts as zero: holding 0 coins it still matches,
            // holding 50 it does not. One mismatch settles the answer for the whole census.
            const std::int64_t booked = line == books_.booked.end() ? 0 : line->second;
            if (booked != account.figures.coins) c.ledgerMatchesAccounts = false;
        }
        for (const auto& [id, pot] : books_.pots) {
            // A pot's balance counts only while the pot is open, whereas what it kept is added
            // whatever its state.
            if (pot.open) c.openPots += pot.balance;
            c.kept += pot.kept;
        }
        // Taken from the books' own total and not summed from the figures above, so comparing the
        // two can reveal coins lost or made on the way.
        c.issued = books_.issued;
        return c;
    }

  private:
    MemoryStore books_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(MemoryLedger, LedgerRules, ::testing::Types<MemoryBackend>);

}  // namespace server::test
