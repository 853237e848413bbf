#include "server/store/SqliteStore.h"

#include <ctime>
#include <filesystem>

#include "server/log/Log.h"
#include "server/store/ReaderQueue.h"
#include "server/store/RecordOperations.h"
#include "server/store/Schema.h"
#include "server/store/SocialOperations.h"
#include "server/store/StoreOperations.h"
#include "server/store/WriterQueue.h"

namespace server {

namespace {

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

engine::Result<std::unique_ptr<sqlite::Database>> connect(const std::string& path, bool readOnly,
                                                          const StoreSettings& settings) {
    engine::Result<std::unique_ptr<sqlite::Database>> opened =
        sqlite::Database::open(path, !readOnly, readOnly);
    if (!opened) return opened;
    std::unique_ptr<sqlite::Database> db = std::move(opened).value();
    sqlite3_busy_timeout(db->handle(), static_cast<int>(settings.busyTimeoutMs));
    // WAL with a sync at every commit: a committed change survives a crash and a power cut,
    // and group commit keeps the syncs few.
    if (!readOnly &&
        !(db->exec("PRAGMA journal_mode = WAL") && db->exec("PRAGMA synchronous = FULL")))
        return engine::fail(db->lastError());
    if (!db->exec("PRAGMA foreign_keys = ON")) return engine::fail(db->lastError());
    return db;
}

// SQLite's quick check: a file damaged in the middle opens and serves until a read or a write
// meets the damage, so it is looked at whole before anybody plays on it.
engine::Result<void> checkWhole(sqlite::Database& db) {
    sqlite::Statement check(db, "PRAGMA quick_check(1)");
    std::string verdict = check.row() ? check.text(0) : std::string();
    if (check.failed() || verdict.empty()) verdict = db.lastError();
    if (verdict == "ok") return {};
    return engine::fail(verdict);
}

}  // namespace

engine::Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const StoreSettings& settings) {
    std::error_code failure;
    std::filesystem::create_directories(settings.dataFolder, failure);
    if (failure)
        return engine::fail("cannot make the data folder " + settings.dataFolder + ": " +
                            failure.message());
    std::string path =
        (std::filesystem::path(settings.dataFolder) / settings.databaseFile).string();
    auto writerDb = connect(path, false, settings);
    if (!writerDb)
        return engine::fail("cannot open the database " + path + ": " + writerDb.error());
    if (engine::Result<void> whole = checkWhole(**writerDb); !whole)
        return engine::fail("the database " + path + " is damaged (quick_check: " + whole.error() +
                            "); not starting: restore it from a backup");
    if (engine::Result<void> schema = prepareSchema(**writerDb); !schema)
        return engine::fail("database " + path + ": " + schema.error());
    auto readerDb = connect(path, true, settings);
    if (!readerDb)
        return engine::fail("cannot open the database " + path +
                            " for reading: " + readerDb.error());
    return std::make_unique<SqliteStore>(
        Key{}, path, std::make_unique<WriterQueue>(std::move(writerDb).value(), settings),
        std::make_unique<ReaderQueue>(std::move(readerDb).value()));
}

SqliteStore::SqliteStore(Key, std::string path, std::unique_ptr<WriterQueue> writer,
                         std::unique_ptr<ReaderQueue> reader)
    : path_(std::move(path)), writer_(std::move(writer)), reader_(std::move(reader)) {}

SqliteStore::~SqliteStore() {
    // The writer goes first: reads that it queued behind changes finish with it.
    writer_.reset();
    reader_.reset();
}

std::uint64_t SqliteStore::commits() const { return writer_->commits(); }

bool SqliteStore::writesFailing() const { return writer_->failing(); }

void SqliteStore::write(std::vector<std::string> touches, Apply apply, Done done) {
    {
        std::lock_guard lock(pendingMutex_);
        for (const std::string& id : touches) ++pending_[id];
    }
    writer_->submit(std::move(apply), std::move(done), [this, touches = std::move(touches)] {
        std::lock_guard lock(pendingMutex_);
        for (const std::string& id : touches) {
            auto found = pending_.find(id);
            if (found != pending_.end() && --found->second == 0) pending_.erase(found);
        }
    });
}

void SqliteStore::findById(std::string id, AccountDone done) {
    auto read = [id, done](sqlite::Database& db) {
        Account account;
        StoreStatus status = operations::findById(db, id, account);
        done(status, std::move(account));
    };
    bool behindAChange;
    {
        std::lock_guard lock(pendingMutex_);
        behindAChange = pending_.count(id) != 0;
    }
    if (!behindAChange) {
        reader_->submit(std::move(read));
        return;
    }
    auto result = std::make_shared<std::pair<StoreStatus, Account>>();
    writer_->submit(
        [id, result](sqlite::Database& db) {
            result->first = operations::findById(db, id, result->second);
            return result->first == StoreStatus::failed ? StoreStatus::failed : StoreStatus::ok;
        },
        [result, done](StoreStatus status) {
            done(status == StoreStatus::failed ? status : result->first, std::move(result->second));
        });
}

void SqliteStore::findOrCreateGuest(std::string deviceId, std::string name,
                                    std::int64_t startingCoins, AccountDone done) {
    auto result = std::make_shared<Account>();
    writer_->submit(
        [=](sqlite::Database& db) {
            return operations::findOrCreate(db, operations::AccountKey::device, deviceId, name,
                                            startingCoins, unixNow(), *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void SqliteStore::findGuest(std::string deviceId, AccountDone done) {
    // On the writer, behind any sign-up of the same device still on its way.
    auto result = std::make_shared<std::pair<StoreStatus, Account>>();
    writer_->submit(
        [deviceId, result](sqlite::Database& db) {
            result->first = operations::findGuest(db, deviceId, result->second);
            return result->first == StoreStatus::failed ? StoreStatus::failed : StoreStatus::ok;
        },
        [result, done](StoreStatus status) {
            done(status == StoreStatus::failed ? status : result->first, std::move(result->second));
        });
}

void SqliteStore::setGuestSecret(std::string id, std::string expected, std::string next,
                                 Done done) {
    write(
        {id},
        [=](sqlite::Database& db) { return operations::setGuestSecret(db, id, expected, next); },
        std::move(done));
}

void SqliteStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                       std::int64_t startingCoins, AccountDone done) {
    auto result = std::make_shared<Account>();
    writer_->submit(
        [=](sqlite::Database& db) {
            return operations::findOrCreate(db, operations::AccountKey::facebook, facebookId, name,
                                            startingCoins, unixNow(), *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void SqliteStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    write(
        {id}, [=](sqlite::Database& db) { return operations::updateProfile(db, id, name, pushId); },
        std::move(done));
}

void SqliteStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    write(
        {id}, [=](sqlite::Database& db) { return operations::setCountryCode(db, id, countryCode); },
        std::move(done));
}

void SqliteStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    write(
        {id}, [=](sqlite::Database& db) { return operations::setBan(db, id, banned, reason); },
        std::move(done));
}

void SqliteStore::startMatch(MatchStart start, Done done) {
    std::vector<std::string> touches = start.playerIds;
    write(
        std::move(touches),
        [start = std::move(start)](sqlite::Database& db) {
            return operations::startMatch(db, start, unixNow());
        },
        std::move(done));
}

void SqliteStore::payOut(MatchPayout payout, Done done) {
    std::vector<std::string> touches;
    for (const ResultLine& line : payout.lines) touches.push_back(line.accountId);
    write(
        std::move(touches),
        [payout = std::move(payout)](sqlite::Database& db) {
            return operations::payOut(db, payout, unixNow());
        },
        std::move(done));
}

void SqliteStore::recordLeaver(LeaverLoss loss, Done done) {
    std::vector<std::string> touches{loss.line.accountId};
    write(
        std::move(touches),
        [loss = std::move(loss)](sqlite::Database& db) {
            return operations::recordLeaver(db, loss, unixNow());
        },
        std::move(done));
}

void SqliteStore::refundMatch(MatchRefund refund, Done done) {
    std::vector<std::string> touches = refund.playerIds;
    write(
        std::move(touches),
        [potId = std::move(refund.potId)](sqlite::Database& db) {
            return operations::refundMatch(db, potId, unixNow());
        },
        std::move(done));
}

void SqliteStore::creditBonus(BonusCredit credit, Done done) {
    std::vector<std::string> touches{credit.accountId};
    write(
        std::move(touches),
        [credit = std::move(credit)](sqlite::Database& db) {
            return operations::creditBonus(db, credit, unixNow());
        },
        std::move(done));
}

void SqliteStore::debitComputerMatch(ComputerMatchFee fee, Done done) {
    std::vector<std::string> touches{fee.accountId};
    write(
        std::move(touches),
        [fee = std::move(fee)](sqlite::Database& db) {
            return operations::debitComputerMatch(db, fee, unixNow());
        },
        std::move(done));
}

void SqliteStore::settleComputerMatch(ComputerMatchResult result, Done done) {
    std::vector<std::string> touches{result.line.accountId};
    write(
        std::move(touches),
        [result = std::move(result)](sqlite::Database& db) {
            return operations::settleComputerMatch(db, result, unixNow());
        },
        std::move(done));
}

void SqliteStore::refundOpenPots(CountDone done) {
    auto count = std::make_shared<int>(0);
    writer_->submit(
        [count](sqlite::Database& db) { return operations::refundOpenPots(db, unixNow(), *count); },
        [count, done](StoreStatus status) {
            if (status == StoreStatus::ok && *count > 0)
                logInfo("store", "refunded " + std::to_string(*count) +
                                     " pot(s) of matches that never ended");
            done(status, status == StoreStatus::ok ? *count : 0);
        });
}

// Friends and boxes go through the writer: they are few and must be read after their own writes.
void SqliteStore::linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                                      IdsDone done) {
    auto ids = std::make_shared<std::vector<std::string>>();
    writer_->submit(
        [=](sqlite::Database& db) {
            return operations::linkFacebookFriends(db, accountId, facebookIds, *ids);
        },
        [ids, done](StoreStatus status) { done(status, std::move(*ids)); });
}

void SqliteStore::friendsOf(std::string accountId, IdsDone done) {
    auto ids = std::make_shared<std::vector<std::string>>();
    writer_->submit(
        [=](sqlite::Database& db) { return operations::friendsOf(db, accountId, *ids); },
        [ids, done](StoreStatus status) { done(status, std::move(*ids)); });
}

void SqliteStore::addNotification(Notification note, std::size_t boxLimit, Done done) {
    auto kept = std::make_shared<Notification>(std::move(note));
    writer_->submit(
        [=](sqlite::Database& db) {
            return operations::addNotification(db, *kept, boxLimit, unixNow());
        },
        std::move(done));
}

void SqliteStore::notificationsOf(std::string accountId, NotificationsDone done) {
    auto box = std::make_shared<std::vector<Notification>>();
    writer_->submit(
        [=](sqlite::Database& db) { return operations::notificationsOf(db, accountId, *box); },
        [box, done](StoreStatus status) { done(status, std::move(*box)); });
}

void SqliteStore::deleteNotification(std::string ownerId, std::string id, Done done) {
    writer_->submit(
        [=](sqlite::Database& db) { return operations::deleteNotification(db, ownerId, id); },
        std::move(done));
}

void SqliteStore::keepMatchRecord(MatchRecord record, Done done) {
    auto kept = std::make_shared<MatchRecord>(std::move(record));
    writer_->submit([=](sqlite::Database& db) { return operations::keepMatchRecord(db, *kept); },
                    std::move(done));
}

void SqliteStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    auto records = std::make_shared<std::vector<std::string>>();
    writer_->submit(
        [=](sqlite::Database& db) {
            return operations::matchRecordsOf(db, accountId, limit, *records);
        },
        [records, done](StoreStatus status) { done(status, std::move(*records)); });
}

void SqliteStore::flush(std::function<void()> done) {
    writer_->submit([](sqlite::Database&) { return StoreStatus::ok; },
                    [done = std::move(done)](StoreStatus) {
                        if (done) done();
                    });
}

}  // namespace server
