/*
 * Turns each store call into work for one of two queues: changes go to the writer, and so do reads
 * that must see changes submitted before them. Only findById may use the reader connections, and
 * it does so when no counted change to that account is pending. The count per account lives in
 * pending_, raised by write() and lowered by the release callback, both under pendingMutex_.
 * Results come back through the done callbacks, and the SQL itself is in the operations functions.
 */
#include "server/store/SqlStore.h"

#include <ctime>

#include "server/log/Log.h"
#include "server/store/ReaderQueue.h"
#include "server/store/RecordOperations.h"
#include "server/store/SocialOperations.h"
#include "server/store/StoreOperations.h"
#include "server/store/WriterQueue.h"

namespace server {

namespace {

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A lookup on the writer: one that finds nothing is no failed change.
template <typename Find>
std::function<StoreStatus(sql::Connection&, std::pair<StoreStatus, Account>&)> lookup(Find find) {
    // The real status travels in the pair, while the writer is told ok for anything but failed. A
    // missing account gives the writer ok and leaves notFound in result.first.
    return [find = std::move(find)](sql::Connection& db, std::pair<StoreStatus, Account>& result) {
        result.first = find(db, result.second);
        return result.first == StoreStatus::failed ? StoreStatus::failed : StoreStatus::ok;
    };
}

}  // namespace

SqlStore::SqlStore(std::string node, std::unique_ptr<WriterQueue> writer,
                   std::unique_ptr<ReaderQueue> reader)
    : node_(std::move(node)), writer_(std::move(writer)), reader_(std::move(reader)) {}

// Queued work and release callbacks use node_, pending_ and pendingMutex_ through this, so both
// queues are ended here, while the members still exist.
SqlStore::~SqlStore() {
    // The writer goes first: reads that it queued behind changes finish with it.
    writer_.reset();
    reader_.reset();
}

std::uint64_t SqlStore::commits() const { return writer_->commits(); }

bool SqlStore::writesFailing() const { return writer_->failing(); }

void SqlStore::write(std::vector<std::string> touches, Apply apply, Done done) {
    {
        // Counted before the submit, so a findById called after this returns already sees the
        // change. The lock ends with the block because the release callback takes the same mutex.
        std::lock_guard lock(pendingMutex_);
        for (const std::string& id : touches) ++pending_[id];
    }
    writer_->submit(std::move(apply), std::move(done), [this, touches = std::move(touches)] {
        std::lock_guard lock(pendingMutex_);
        // An account touched by two changes stands at 2; the first release leaves 1 and findById
        // still goes to the writer, the second erases the entry. Erasing at zero lets findById
        // test by presence alone. An id listed twice in touches is raised twice and lowered twice.
        for (const std::string& id : touches) {
            auto found = pending_.find(id);
            if (found != pending_.end() && --found->second == 0) pending_.erase(found);
        }
    });
}

template <typename Result, typename Answer>
void SqlStore::onWriter(std::function<StoreStatus(sql::Connection&, Result&)> work, Answer done) {
    // The work fills the result and the answer takes it later, after this call may have returned,
    // so both hold it through a shared_ptr. The status is not checked here: on failure the result
    // is passed on as it stands, perhaps empty or half filled.
    auto result = std::make_shared<Result>();
    writer_->submit(
        [work = std::move(work), result](sql::Connection& db) { return work(db, *result); },
        [result, done = std::move(done)](StoreStatus status) { done(status, std::move(*result)); });
}

void SqlStore::findById(std::string id, AccountDone done) {
    // A reader sees only committed data, so it would miss a change still waiting on the writer.
    // The read then queues behind that change, while the other accounts keep using the reader
    // threads.
    bool behindAChange;
    {
        std::lock_guard lock(pendingMutex_);
        behindAChange = pending_.count(id) != 0;
    }
    if (!behindAChange) {
        reader_->submit([id, done](sql::Connection* db) {
            Account account;
            // Without a connection the caller gets failed and an empty account. done runs on the
            // reader's thread here.
            StoreStatus status = db ? operations::findById(*db, id, account) : StoreStatus::failed;
            done(status, std::move(account));
        });
        return;
    }
    onWriter<std::pair<StoreStatus, Account>>(
        lookup(
            [id](sql::Connection& db, Account& out) { return operations::findById(db, id, out); }),
        [done](StoreStatus status, std::pair<StoreStatus, Account> found) {
            // A failure reported by the writer wins over the status from the lookup; otherwise the
            // lookup's own answer, such as notFound, is passed on.
            done(status == StoreStatus::failed ? status : found.first, std::move(found.second));
        });
}

void SqlStore::findGuest(std::string deviceId, AccountDone done) {
    // On the writer, behind any sign-up of the same device still on its way.
    onWriter<std::pair<StoreStatus, Account>>(
        lookup([deviceId](sql::Connection& db, Account& out) {
            return operations::findGuest(db, deviceId, out);
        }),
        [done](StoreStatus status, std::pair<StoreStatus, Account> found) {
            done(status == StoreStatus::failed ? status : found.first, std::move(found.second));
        });
}

void SqlStore::findOrCreateGuest(std::string deviceId, std::string name, std::int64_t startingCoins,
                                 AccountDone done) {
    // Everything is captured by value because the work may run after this call has returned.
    // unixNow is read inside the work, so the time is the one when it runs and not when it was
    // asked for.
    onWriter<Account>(
        [=](sql::Connection& db, Account& out) {
            return operations::findOrCreate(db, operations::AccountKey::device, deviceId, name,
                                            startingCoins, unixNow(), out);
        },
        std::move(done));
}

void SqlStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                    std::int64_t startingCoins, AccountDone done) {
    onWriter<Account>(
        [=](sql::Connection& db, Account& out) {
            return operations::findOrCreate(db, operations::AccountKey::facebook, facebookId, name,
                                            startingCoins, unixNow(), out);
        },
        std::move(done));
}

void SqlStore::setGuestSecret(std::string id, std::string expected, std::string next, Done done) {
    write(
        {id},
        [=](sql::Connection& db) { return operations::setGuestSecret(db, id, expected, next); },
        std::move(done));
}

void SqlStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    write(
        {id}, [=](sql::Connection& db) { return operations::updateProfile(db, id, name, pushId); },
        std::move(done));
}

void SqlStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    write(
        {id}, [=](sql::Connection& db) { return operations::setCountryCode(db, id, countryCode); },
        std::move(done));
}

void SqlStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    write(
        {id}, [=](sql::Connection& db) { return operations::setBan(db, id, banned, reason); },
        std::move(done));
}

void SqlStore::startMatch(MatchStart start, Done done) {
    // Copied before start moves into the work: the order in which arguments are evaluated is not
    // fixed, so reading start.playerIds in the call could find it emptied.
    std::vector<std::string> touches = start.playerIds;
    write(
        std::move(touches),
        [this, start = std::move(start)](sql::Connection& db) {
            return operations::startMatch(db, node_, start, unixNow());
        },
        std::move(done));
}

void SqlStore::payOut(MatchPayout payout, Done done) {
    std::vector<std::string> touches;
    for (const ResultLine& line : payout.lines) touches.push_back(line.accountId);
    write(
        std::move(touches),
        [payout = std::move(payout)](sql::Connection& db) {
            return operations::payOut(db, payout, unixNow());
        },
        std::move(done));
}

void SqlStore::recordLeaver(LeaverLoss loss, Done done) {
    std::vector<std::string> touches{loss.line.accountId};
    write(
        std::move(touches),
        [loss = std::move(loss)](sql::Connection& db) {
            return operations::recordLeaver(db, loss, unixNow());
        },
        std::move(done));
}

void SqlStore::refundMatch(MatchRefund refund, Done done) {
    // The ids serve only to mark the accounts as pending; the work itself is given just the pot
    // id.
    std::vector<std::string> touches = refund.playerIds;
    write(
        std::move(touches),
        [potId = std::move(refund.potId)](sql::Connection& db) {
            return operations::refundMatch(db, potId, unixNow());
        },
        std::move(done));
}

void SqlStore::creditBonus(BonusCredit credit, Done done) {
    std::vector<std::string> touches{credit.accountId};
    write(
        std::move(touches),
        [credit = std::move(credit)](sql::Connection& db) {
            return operations::creditBonus(db, credit, unixNow());
        },
        std::move(done));
}

void SqlStore::refundOpenPots(CountDone done) {
    onWriter<int>(
        [this](sql::Connection& db, int& count) {
            return operations::refundOpenPots(db, node_, unixNow(), count);
        },
        [done](StoreStatus status, int count) {
            if (status == StoreStatus::ok && count > 0)
                logInfo("store", "refunded " + std::to_string(count) +
                                     " pot(s) of matches that never ended");
            // The count may have been set before the work failed, so anything but ok is answered
            // with 0.
            done(status, status == StoreStatus::ok ? count : 0);
        });
}

// Friends, boxes and records go through the writer: they are few and must be read after their
// own writes.
void SqlStore::linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                                   IdsDone done) {
    onWriter<std::vector<std::string>>(
        [=](sql::Connection& db, std::vector<std::string>& ids) {
            return operations::linkFacebookFriends(db, accountId, facebookIds, ids);
        },
        std::move(done));
}

void SqlStore::friendsOf(std::string accountId, IdsDone done) {
    onWriter<std::vector<std::string>>(
        [=](sql::Connection& db, std::vector<std::string>& ids) {
            return operations::friendsOf(db, accountId, ids);
        },
        std::move(done));
}

void SqlStore::addNotification(Notification note, std::size_t boxLimit, Done done) {
    // The operation writes the new id into the note, which a plain by-value capture would not
    // allow in a const call operator; the shared copy stays writable. The caller gets only the
    // status, not the id.
    auto kept = std::make_shared<Notification>(std::move(note));
    writer_->submit(
        [=](sql::Connection& db) {
            return operations::addNotification(db, *kept, boxLimit, unixNow());
        },
        std::move(done));
}

void SqlStore::notificationsOf(std::string accountId, NotificationsDone done) {
    onWriter<std::vector<Notification>>(
        [=](sql::Connection& db, std::vector<Notification>& box) {
            return operations::notificationsOf(db, accountId, box);
        },
        std::move(done));
}

void SqlStore::deleteNotification(std::string ownerId, std::string id, Done done) {
    writer_->submit(
        [=](sql::Connection& db) { return operations::deleteNotification(db, ownerId, id); },
        std::move(done));
}

void SqlStore::keepMatchRecord(MatchRecord record, Done done) {
    // Shared so that copying the work copies a pointer and not the whole record.
    auto kept = std::make_shared<MatchRecord>(std::move(record));
    writer_->submit([=](sql::Connection& db) { return operations::keepMatchRecord(db, *kept); },
                    std::move(done));
}

void SqlStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    onWriter<std::vector<std::string>>(
        [=](sql::Connection& db, std::vector<std::string>& records) {
            return operations::matchRecordsOf(db, accountId, limit, records);
        },
        std::move(done));
}

void SqlStore::flush(std::function<void()> done) {
    // Work that changes nothing takes its place in the writer's queue, so done comes after the
    // changes submitted before it. The status is ignored, and tasks on the reader queue are not
    // waited for.
    writer_->submit([](sql::Connection&) { return StoreStatus::ok; },
                    [done = std::move(done)](StoreStatus) {
                        if (done) done();
                    });
}

}  // namespace server
