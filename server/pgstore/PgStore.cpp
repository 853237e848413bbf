#include "server/pgstore/PgStore.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "server/log/Log.h"
#include "server/pgstore/PgOperations.h"
#include "server/pgstore/PgRecords.h"
#include "server/pgstore/PgSchema.h"

namespace server {

namespace {

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A lost lock race or a dropped connection is tried again this often before the changes of
// the batch are reported failed.
constexpr int kAttempts = 5;

}  // namespace

engine::Result<std::unique_ptr<PgStore>> PgStore::open(const PostgresSettings& settings,
                                                       const StoreSettings& batching,
                                                       std::string node) {
    if (settings.conninfo.empty()) return engine::fail("store.postgresql.conninfo is not set");
    auto writer = pq::Connection::open(settings.conninfo, settings.connectTimeoutSeconds);
    if (!writer) return engine::fail("cannot connect to PostgreSQL: " + writer.error());
    if (engine::Result<void> schema = preparePgSchema(**writer); !schema)
        return engine::fail("PostgreSQL schema: " + schema.error());
    std::vector<std::unique_ptr<pq::Connection>> readers;
    for (unsigned i = 0; i < std::max(1u, settings.readers); ++i) {
        auto reader = pq::Connection::open(settings.conninfo, settings.connectTimeoutSeconds);
        if (!reader) return engine::fail("cannot connect a PostgreSQL reader: " + reader.error());
        readers.push_back(std::move(reader).value());
    }
    std::string described = (*writer)->where();
    return std::make_unique<PgStore>(Key{}, batching, std::move(node), std::move(described),
                                     std::move(writer).value(), std::move(readers));
}

PgStore::PgStore(Key, const StoreSettings& batching, std::string node, std::string described,
                 std::unique_ptr<pq::Connection> writer,
                 std::vector<std::unique_ptr<pq::Connection>> readers)
    : maxChanges_(std::max(1u, batching.groupCommitMaxChanges)),
      maxDelayMs_(batching.groupCommitMaxDelayMs),
      node_(std::move(node)),
      described_(std::move(described)),
      writerDb_(std::move(writer)),
      readerDbs_(std::move(readers)) {
    writer_ = std::thread([this] { runWriter(); });
    for (auto& db : readerDbs_) readers_.emplace_back([this, &db] { runReader(*db); });
}

PgStore::~PgStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    writerWake_.notify_all();
    // The writer goes first: reads that it queued behind changes finish with it.
    writer_.join();
    readerWake_.notify_all();
    for (std::thread& reader : readers_) reader.join();
}

std::string PgStore::describe() const { return described_; }

std::uint64_t PgStore::commits() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

void PgStore::change(std::vector<std::string> touches, Apply apply, Done done) {
    {
        std::lock_guard lock(mutex_);
        for (const std::string& id : touches) ++pending_[id];
        changes_.push_back({std::move(apply), std::move(done), std::move(touches)});
    }
    writerWake_.notify_one();
}

void PgStore::runWriter() {
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(mutex_);
            writerWake_.wait(lock, [&] { return stopping_ || !changes_.empty(); });
            if (changes_.empty()) return;  // stopping, and nothing left to write
            if (maxDelayMs_ > 0 && changes_.size() < maxChanges_ && !stopping_) {
                // A short gathering pause lets a burst share one commit.
                writerWake_.wait_for(lock, std::chrono::milliseconds(maxDelayMs_),
                                     [&] { return stopping_ || changes_.size() >= maxChanges_; });
            }
            while (!changes_.empty() && batch.size() < maxChanges_) {
                batch.push_back(std::move(changes_.front()));
                changes_.pop_front();
            }
        }
        writeBatch(batch);
    }
}

bool PgStore::tryBatch(std::deque<Job>& batch, std::vector<StoreStatus>& statuses, bool& retry) {
    pq::Connection& db = *writerDb_;
    retry = false;
    db.clearState();
    auto abandon = [&] {
        retry = pq::isRetryable(db.lastState()) || !db.healthy();
        if (db.healthy() && db.inTransaction()) db.run("ROLLBACK");
        return false;
    };
    if (!db.run("BEGIN")) return abandon();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!db.run("SAVEPOINT change")) return abandon();
        StoreStatus status = StoreStatus::failed;
        try {
            status = batch[i].apply(db);
        } catch (const std::exception& error) {
            logError("store", std::string("a change threw: ") + error.what());
        }
        // A lost lock race spoils the whole transaction's view: start it again.
        if (pq::isRetryable(db.lastState()) || !db.healthy()) return abandon();
        if (status == StoreStatus::failed) {
            if (!db.lastState().empty()) {
                databaseError_ = true;
                logWarning("store", "a change failed in the database: " + db.lastError());
            } else {
                logDebug("store", "a change was refused: the ledger does not allow it");
            }
        }
        if (status != StoreStatus::ok && !db.run("ROLLBACK TO SAVEPOINT change")) return abandon();
        if (!db.run("RELEASE SAVEPOINT change")) return abandon();
        db.clearState();
        statuses[i] = status;
    }
    // Only a COMMIT the server confirmed counts: a connection lost on the way leaves the
    // outcome unknown, which is reported as failed rather than as done.
    if (!db.run("COMMIT")) {
        logError("store", "cannot commit: " + db.lastError());
        if (db.healthy() && db.inTransaction()) db.run("ROLLBACK");
        return false;
    }
    return true;
}

void PgStore::writeBatch(std::deque<Job>& batch) {
    std::vector<StoreStatus> statuses(batch.size(), StoreStatus::failed);
    bool committed = false;
    databaseError_ = false;
    for (int attempt = 1; attempt <= kAttempts && !committed; ++attempt) {
        std::fill(statuses.begin(), statuses.end(), StoreStatus::failed);
        bool retry = false;
        committed = tryBatch(batch, statuses, retry);
        if (committed || !retry) break;
        if (!writerDb_->healthy()) {
            logWarning("store", "the PostgreSQL connection dropped; reconnecting");
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
            writerDb_->reconnect();
        }
    }
    failing_.store(!committed || databaseError_);
    if (!committed) {
        std::fill(statuses.begin(), statuses.end(), StoreStatus::failed);
    } else {
        std::lock_guard lock(mutex_);
        ++commits_;
    }
    {
        std::lock_guard lock(mutex_);
        for (const Job& job : batch) {
            for (const std::string& id : job.touches) {
                auto found = pending_.find(id);
                if (found != pending_.end() && --found->second == 0) pending_.erase(found);
            }
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!batch[i].complete) continue;
        try {
            batch[i].complete(statuses[i]);
        } catch (const std::exception& error) {
            logError("store", std::string("a completion threw: ") + error.what());
        }
    }
}

void PgStore::runReader(pq::Connection& db) {
    for (;;) {
        Read read;
        {
            std::unique_lock lock(mutex_);
            readerWake_.wait(lock, [&] { return stopping_ || !reads_.empty(); });
            if (reads_.empty()) return;
            read = std::move(reads_.front());
            reads_.pop_front();
        }
        if (!db.healthy()) db.reconnect();
        try {
            read(db.healthy() ? &db : nullptr);
        } catch (const std::exception& error) {
            logError("store", std::string("a read threw: ") + error.what());
        }
    }
}

void PgStore::findById(std::string id, AccountDone done) {
    bool behindAChange;
    {
        std::lock_guard lock(mutex_);
        behindAChange = pending_.count(id) != 0;
        if (!behindAChange) {
            reads_.push_back([id, done](pq::Connection* db) {
                Account account;
                StoreStatus status =
                    db ? pgoperations::findById(*db, id, account) : StoreStatus::failed;
                done(status, std::move(account));
            });
        }
    }
    if (!behindAChange) {
        readerWake_.notify_one();
        return;
    }
    auto result = std::make_shared<std::pair<StoreStatus, Account>>();
    change(
        {},
        [id, result](pq::Connection& db) {
            result->first = pgoperations::findById(db, id, result->second);
            return result->first == StoreStatus::failed ? StoreStatus::failed : StoreStatus::ok;
        },
        [result, done](StoreStatus status) {
            done(status == StoreStatus::failed ? status : result->first, std::move(result->second));
        });
}

void PgStore::findOrCreateGuest(std::string deviceId, std::string name, std::int64_t startingCoins,
                                AccountDone done) {
    auto result = std::make_shared<Account>();
    change(
        {},
        [=](pq::Connection& db) {
            return pgoperations::findOrCreate(db, pgoperations::AccountKey::device, deviceId, name,
                                              startingCoins, unixNow(), *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::findGuest(std::string deviceId, AccountDone done) {
    auto result = std::make_shared<std::pair<StoreStatus, Account>>();
    change(
        {},
        [deviceId, result](pq::Connection& db) {
            result->first = pgoperations::findGuest(db, deviceId, result->second);
            return result->first == StoreStatus::failed ? StoreStatus::failed : StoreStatus::ok;
        },
        [result, done](StoreStatus status) {
            done(status == StoreStatus::failed ? status : result->first, std::move(result->second));
        });
}

void PgStore::setGuestSecret(std::string id, std::string expected, std::string next, Done done) {
    change(
        {id},
        [=](pq::Connection& db) { return pgoperations::setGuestSecret(db, id, expected, next); },
        std::move(done));
}

void PgStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                   std::int64_t startingCoins, AccountDone done) {
    auto result = std::make_shared<Account>();
    change(
        {},
        [=](pq::Connection& db) {
            return pgoperations::findOrCreate(db, pgoperations::AccountKey::facebook, facebookId,
                                              name, startingCoins, unixNow(), *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    change(
        {id}, [=](pq::Connection& db) { return pgoperations::updateProfile(db, id, name, pushId); },
        std::move(done));
}

void PgStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    change(
        {id}, [=](pq::Connection& db) { return pgoperations::setCountryCode(db, id, countryCode); },
        std::move(done));
}

void PgStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    change(
        {id}, [=](pq::Connection& db) { return pgoperations::setBan(db, id, banned, reason); },
        std::move(done));
}

void PgStore::startMatch(MatchStart start, Done done) {
    std::vector<std::string> touches = start.playerIds;
    change(
        std::move(touches),
        [this, start = std::move(start)](pq::Connection& db) {
            return pgoperations::startMatch(db, node_, start, unixNow());
        },
        std::move(done));
}

void PgStore::payOut(MatchPayout payout, Done done) {
    std::vector<std::string> touches;
    for (const ResultLine& line : payout.lines) touches.push_back(line.accountId);
    change(
        std::move(touches),
        [payout = std::move(payout)](pq::Connection& db) {
            return pgoperations::payOut(db, payout, unixNow());
        },
        std::move(done));
}

void PgStore::recordLeaver(LeaverLoss loss, Done done) {
    std::vector<std::string> touches{loss.line.accountId};
    change(
        std::move(touches),
        [loss = std::move(loss)](pq::Connection& db) {
            return pgoperations::recordLeaver(db, loss, unixNow());
        },
        std::move(done));
}

void PgStore::refundMatch(MatchRefund refund, Done done) {
    std::vector<std::string> touches = refund.playerIds;
    change(
        std::move(touches),
        [potId = std::move(refund.potId)](pq::Connection& db) {
            return pgoperations::refundMatch(db, potId, unixNow());
        },
        std::move(done));
}

void PgStore::creditBonus(BonusCredit credit, Done done) {
    std::vector<std::string> touches{credit.accountId};
    change(
        std::move(touches),
        [credit = std::move(credit)](pq::Connection& db) {
            return pgoperations::creditBonus(db, credit, unixNow());
        },
        std::move(done));
}

void PgStore::debitComputerMatch(ComputerMatchFee fee, Done done) {
    std::vector<std::string> touches{fee.accountId};
    change(
        std::move(touches),
        [this, fee = std::move(fee)](pq::Connection& db) {
            return pgoperations::debitComputerMatch(db, node_, fee, unixNow());
        },
        std::move(done));
}

void PgStore::settleComputerMatch(ComputerMatchResult result, Done done) {
    std::vector<std::string> touches{result.line.accountId};
    change(
        std::move(touches),
        [result = std::move(result)](pq::Connection& db) {
            return pgoperations::settleComputerMatch(db, result, unixNow());
        },
        std::move(done));
}

void PgStore::refundOpenPots(CountDone done) {
    auto count = std::make_shared<int>(0);
    change(
        {},
        [this, count](pq::Connection& db) {
            return pgoperations::refundOpenPots(db, node_, unixNow(), *count);
        },
        [count, done](StoreStatus status) {
            if (status == StoreStatus::ok && *count > 0)
                logInfo("store", "refunded " + std::to_string(*count) +
                                     " pot(s) of matches that never ended");
            done(status, status == StoreStatus::ok ? *count : 0);
        });
}

void PgStore::linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                                  IdsDone done) {
    auto result = std::make_shared<std::vector<std::string>>();
    change(
        {},
        [=](pq::Connection& db) {
            return pgoperations::linkFacebookFriends(db, accountId, facebookIds, *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::friendsOf(std::string accountId, IdsDone done) {
    // Behind the changes already handed in, so that a link just made is seen.
    auto result = std::make_shared<std::vector<std::string>>();
    change(
        {}, [=](pq::Connection& db) { return pgoperations::friendsOf(db, accountId, *result); },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::addNotification(Notification note, std::size_t boxLimit, Done done) {
    change(
        {},
        [note = std::move(note), boxLimit](pq::Connection& db) mutable {
            return pgoperations::addNotification(db, note, boxLimit, unixNow());
        },
        std::move(done));
}

void PgStore::notificationsOf(std::string accountId, NotificationsDone done) {
    auto result = std::make_shared<std::vector<Notification>>();
    change(
        {},
        [=](pq::Connection& db) { return pgoperations::notificationsOf(db, accountId, *result); },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::keepMatchRecord(MatchRecord record, Done done) {
    change(
        {},
        [record = std::move(record)](pq::Connection& db) {
            return pgoperations::keepMatchRecord(db, record);
        },
        std::move(done));
}

void PgStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    auto result = std::make_shared<std::vector<std::string>>();
    change(
        {},
        [=](pq::Connection& db) {
            return pgoperations::matchRecordsOf(db, accountId, limit, *result);
        },
        [result, done](StoreStatus status) { done(status, std::move(*result)); });
}

void PgStore::deleteNotification(std::string ownerId, std::string id, Done done) {
    change(
        {}, [=](pq::Connection& db) { return pgoperations::deleteNotification(db, ownerId, id); },
        std::move(done));
}

void PgStore::flush(std::function<void()> done) {
    change(
        {}, [](pq::Connection&) { return StoreStatus::ok; },
        [done = std::move(done)](StoreStatus) {
            if (done) done();
        });
}

}  // namespace server
