#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "server/store/SqliteStore.h"

namespace server::test {

// A fresh data folder per test, removed at the end.
class StoreFolder {
  public:
    StoreFolder();
    ~StoreFolder();
    StoreSettings settings() const;
    std::unique_ptr<SqliteStore> open() const;
    std::string databasePath() const;

  private:
    std::filesystem::path folder_;
};

// Waits (bounded) for a store call's completion and hands back what it reported.
template <typename... Values>
class Completion {
  public:
    std::function<void(Values...)> callback() {
        return [this](Values... values) { promise_.set_value(std::tuple<Values...>(values...)); };
    }
    std::tuple<Values...> get() {
        auto future = promise_.get_future();
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            throw std::runtime_error("the store never completed");
        return future.get();
    }

  private:
    std::promise<std::tuple<Values...>> promise_;
};

StoreStatus await(std::function<void(Store::Done)> call);
std::pair<StoreStatus, Account> awaitAccount(std::function<void(Store::AccountDone)> call);
Account guest(Store& store, const std::string& device, std::int64_t coins = 1000);

// Coins by where they are, read straight from the file: what accounts hold, what open pots
// hold, what closed pots kept, and what was ever brought in (starting coins and bonuses).
struct CoinCensus {
    std::int64_t accounts = 0;
    std::int64_t openPots = 0;
    std::int64_t kept = 0;
    std::int64_t issued = 0;
    bool ledgerMatchesAccounts = false;  // every account's coins equal the sum of its lines
};
CoinCensus census(const std::string& databasePath);

}  // namespace server::test
