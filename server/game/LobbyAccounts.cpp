// Accounts on the lobby strand: sign-up (device, guest, Facebook), the figures a client asks
// for or claims, sign-out, and sign-ups of the same account on another node.
#include "protocol/Envelope.h"
#include "server/game/AccountRules.h"
#include "server/game/GuestSecret.h"
#include "server/game/Lobby.h"
#include "server/log/Log.h"
#include "server/social/FacebookVerifier.h"

namespace server {
namespace {

constexpr const char* kArea = "game";

// Builds the answer to "GUI" for cached and stored accounts alike. Without `withPushId` the key is
// left out altogether rather than sent empty.
picojson::value figuresOf(const Account& account, bool withPushId,
                          const std::string& defaultCountry) {
    const AccountFigures& f = account.figures;
    picojson::object data;
    data["_id"] = jsonText(account.id);
    data["uname"] = jsonText(account.name);
    data["coins"] = jsonNumber(f.coins);
    data["level"] = jsonNumber(f.level);
    data["xp_points"] = jsonNumber(f.xp);
    data["total_match"] = jsonNumber(f.totalMatch);
    data["total_win"] = jsonNumber(f.totalWin);
    data["total_lose"] = jsonNumber(f.totalLose);
    data["player_match_2"] = jsonNumber(f.playerMatch2);
    data["player_match_3"] = jsonNumber(f.playerMatch3);
    data["player_match_4"] = jsonNumber(f.playerMatch4);
    data["country_code"] =
        jsonText(account.countryCode.empty() ? defaultCountry : account.countryCode);
    if (withPushId) data["pushid"] = jsonText(account.pushId);
    return picojson::value(data);
}

}  // namespace

// The checks run from the access key through version and kind to the device id, and the first that
// fails answers and ends the sign-up. A guest is then looked up before anything is created, so
// that a device which already has an account spends nothing of its address's budget for new ones.
void Lobby::signUp(ConnectionId connection, const PeerAddress& peer, const Request& request) {
    const rapidjson::Value& data = request.data();
    const GameSettings& settings = core_.settings;
    // `why` goes to the log and `msg` to the client. The captures are references, so this may be
    // called only before signUp returns, not from a store callback.
    auto refuse = [&](const std::string& why, const std::string& msg) {
        logWarning(kArea, "refused SIGNUP from " + peer.ip + ": " + why);
        core_.send(connection, "SIGNUP", emptyObject(), true, msg);
    };
    // Without a configured key nobody gets in: an empty one must not match an empty "ak".
    if (settings.accessKey.empty() || textField(data, "ak") != settings.accessKey) {
        return refuse("wrong access key", "Something went wrong..!");
    }
    if (versionBelow(textField(data, "vno"), settings.minimumVersion)) {
        return refuse(
            "version " + clipped(textField(data, "vno")) + " below " + settings.minimumVersion,
            settings.updateNotice);
    }
    const std::string kind = textField(data, "ut");
    if (kind != "GUEST" && kind != "FACEBOOK") {
        return refuse("sign-up kind " + clipped(kind) + " not offered", "Something went wrong..!");
    }
    // The device id arrives in an envelope that opens with the configured cipher key; 1 to 128
    // bytes are accepted. It is what the guest account is looked up by.
    const std::optional<std::string> deviceId =
        protocol::openEnvelope(textField(data, "dids"), settings.cipherKey);
    if (!deviceId || deviceId->empty() || deviceId->size() > 128) {
        return refuse("device id does not decode", "Something went wrong..!");
    }
    // A name that cannot be used does not stop the sign-up: it becomes "Guest". Likewise an
    // unusable push id becomes empty, which keepPushId ignores.
    const std::string name =
        signUpUserName(textField(data, "uname")).value_or(std::string("Guest"));
    const std::string pushId = cleanPushId(textField(data, "pushid")).value_or(std::string());
    if (kind == "FACEBOOK") {
        return signUpFacebook(connection, peer, *deviceId, textField(data, "fbid"),
                              textField(data, "oft"), name, pushId);
    }
    // Filled by position, so the values must stay in the order of GuestAsk's fields.
    GuestAsk guest{connection, peer, *deviceId, name, pushId, textField(data, "gsec")};
    core_.store.findGuest(guest.deviceId, [self = shared_from_this(), guest = std::move(guest)](
                                              StoreStatus status, Account account) mutable {
        // The store's answer is taken back to the strand before anything of the lobby is touched.
        // Only notFound leads to a new account; any other failure ends the sign-up, as the device
        // may well have an account that could not be read.
        self->onStrand(
            [self, guest = std::move(guest), status, account = std::move(account)]() mutable {
                if (status == StoreStatus::ok) return self->openGuest(std::move(guest), account);
                if (status == StoreStatus::notFound) return self->createGuest(std::move(guest));
                self->guestStoreFailed(guest.connection);
            });
    });
}

void Lobby::guestStoreFailed(ConnectionId connection) {
    logError(kArea, "sign-up of a device failed in the store");
    core_.send(connection, "SIGNUP", emptyObject(), true, "server connection issue.");
}

// A device that has no account yet: one more from its address, unless that address has made
// too many lately.
void Lobby::createGuest(GuestAsk guest) {
    const GameSettings& settings = core_.settings;
    // A setting of 0 or less turns the limit off, and the test then stops before a token is taken.
    // The token is spent before the store is asked, so a creation that fails there has used it up
    // too.
    if (settings.newAccountsPerHour > 0 && !newAccounts_.take(guest.peer.ip, core_.clock.now())) {
        logWarning(kArea, "refused SIGNUP from " + guest.peer.ip + ": too many new accounts");
        core_.send(guest.connection, "SIGNUP", emptyObject(), true,
                   "Too many new players from your network. Please try again later.");
        return;
    }
    // Copied out first: the closure below moves `guest` away, and the order in which a call's
    // arguments are evaluated is not fixed.
    const std::string deviceId = guest.deviceId;
    const std::string name = guest.name;
    core_.store.findOrCreateGuest(deviceId, name, settings.startingCoins,
                                  [self = shared_from_this(), guest = std::move(guest)](
                                      StoreStatus status, Account account) mutable {
                                      self->onStrand([self, guest = std::move(guest), status,
                                                      account = std::move(account)]() mutable {
                                          if (status != StoreStatus::ok)
                                              return self->guestStoreFailed(guest.connection);
                                          // The account goes through the same judgement as one
                                          // that was found, so what it holds decides here as well.
                                          self->openGuest(std::move(guest), account);
                                      });
                                  });
}

// An account that holds a secret opens only with it; one that holds none, or only one still
// pending, is issued a new one (GuestSecret.h).
void Lobby::openGuest(GuestAsk guest, Account account) {
    // Serves both the verdict refused and a secret that changed while it was being stored. It
    // holds a bare `this`, so a callback that takes it along must hold `self` too.
    auto refuseSecret = [this](const GuestAsk& ask, const std::string& id) {
        logWarning(kArea, "refused SIGNUP of " + id + " from " + ask.peer.ip +
                              ": the guest secret does not match");
        core_.send(ask.connection, "SIGNUP", emptyObject(), true,
                   "This guest account belongs to another device.");
    };
    const GuestSecretVerdict verdict = judgeGuestSecret(guest.secret, account.guestSecretHash);
    if (verdict == GuestSecretVerdict::refused) return refuseSecret(guest, account.id);
    if (verdict == GuestSecretVerdict::opens || account.banned) {
        // A banned account is issued nothing it could not use; finishSignUp refuses it.
        keepPushId(account, guest.pushId);
        return finishSignUp(guest.connection, guest.peer, guest.deviceId, std::move(account));
    }
    // Only issue and confirms get here. Issue makes a new secret and stores it as pending;
    // confirms leaves `secret` empty and stores the bare hash of what was presented. A new device
    // thus goes from "" to "pending:" and a hash, at its next sign-up to the hash alone, and after
    // that opens without a write.
    std::string secret = verdict == GuestSecretVerdict::issue ? newGuestSecret() : std::string();
    std::string next = secret.empty() ? guestSecretHash(guest.secret) : pendingGuestSecret(secret);
    const std::string id = account.id;
    const std::string held = account.guestSecretHash;
    // The form that was judged goes along with the new one, and the answer closed is taken to mean
    // that the account no longer holds it. The copies above are needed because the account itself
    // moves into the callback.
    core_.store.setGuestSecret(
        id, held, next,
        [self = shared_from_this(), guest = std::move(guest), account = std::move(account),
         secret = std::move(secret), next, refuseSecret](StoreStatus status) mutable {
            self->onStrand([self, guest = std::move(guest), account = std::move(account),
                            secret = std::move(secret), next, status, refuseSecret]() mutable {
                if (status == StoreStatus::closed) {
                    // Another sign-up of the device changed it first.
                    return refuseSecret(guest, account.id);
                }
                if (status != StoreStatus::ok) {
                    // The account still opens; what it holds stays as it was.
                    logError(kArea, "guest secret of " + account.id + " not stored");
                    // Without this the device would be handed a secret that the account does not
                    // hold.
                    secret.clear();
                } else {
                    account.guestSecretHash = next;
                }
                // Comes before finishSignUp, which copies this account's push id over the cached
                // one.
                self->keepPushId(account, guest.pushId);
                self->finishSignUp(guest.connection, guest.peer, guest.deviceId, std::move(account),
                                   std::nullopt, 0, std::move(secret));
            });
        });
}

// Runs verification, account lookup or creation, bonus, friends and finishSignUp one after the
// other. The verifier and the store answer through callbacks, and each posts back to the strand
// before it goes on.
void Lobby::signUpFacebook(ConnectionId connection, PeerAddress peer, std::string deviceId,
                           std::string facebookId, std::string token, std::string name,
                           std::string pushId) {
    // Used for the checks made before the verifier is asked. Later failures answer through `self`,
    // since this closure does not keep the lobby alive.
    auto failed = [this, connection, ip = peer.ip](const std::string& why) {
        logWarning(kArea, "refused Facebook SIGNUP from " + ip + ": " + why);
        core_.send(connection, "SIGNUP", emptyObject(), true, "Facebook sign-in failed.");
    };
    if (core_.facebook == nullptr) return failed("no Facebook verifier is configured");
    // Both come from the client, so their lengths are bounded before they are passed on: 1 to 64
    // bytes for the id, 1 to 4096 for the token.
    if (facebookId.empty() || facebookId.size() > 64 || token.empty() || token.size() > 4096) {
        return failed("no usable fbid or oft");
    }
    auto self = shared_from_this();
    // Capturing by value keeps the lobby, through `self`, and the details of the sign-up until the
    // last step. The token is not used inside, so it is not copied into the closure.
    core_.facebook->verify(facebookId, std::move(token), [=](FacebookVerdict verdict) {
        self->onStrand([=, verdict = std::move(verdict)]() mutable {
            if (!verdict.ok) {
                logWarning(kArea, "refused Facebook SIGNUP of " + clipped(facebookId) + " from " +
                                      peer.ip + ": " + verdict.why);
                self->core_.send(connection, "SIGNUP", emptyObject(), true,
                                 "Facebook sign-in failed.");
                return;
            }
            self->core_.store.findOrCreateFacebook(
                facebookId, name, self->core_.settings.startingCoins,
                [=, friends = std::move(verdict.friendFacebookIds)](StoreStatus status,
                                                                    Account account) {
                    self->onStrand([=, account = std::move(account)]() mutable {
                        if (status != StoreStatus::ok) {
                            logError(kArea, "Facebook sign-up failed in the store");
                            self->core_.send(connection, "SIGNUP", emptyObject(), true,
                                             "server connection issue.");
                            return;
                        }
                        self->keepPushId(account, pushId);
                        self->facebookBonusThenFriends(connection, peer, deviceId,
                                                       std::move(account), friends);
                    });
                });
        });
    });
}

// A sign-up that brings a new push id keeps it for the pushes to come.
void Lobby::keepPushId(Account& account, const std::string& pushId) {
    // An empty id means that none was brought, so the one already held stays; an unchanged one
    // costs no write. The sign-up does not wait for the result of the write.
    if (pushId.empty() || pushId == account.pushId) return;
    account.pushId = pushId;
    core_.store.updateProfile(account.id, account.name, pushId, [](StoreStatus) {});
}

// The Facebook bonus once per account, committed before the answer shows it; then the friends.
void Lobby::facebookBonusThenFriends(ConnectionId connection, PeerAddress peer,
                                     std::string deviceId, Account account,
                                     std::vector<std::string> friendFacebookIds) {
    auto self = shared_from_this();
    // The last step with or without a bonus, and it may run after this function has returned, so
    // it holds copies. `credited` is what the answer will show as paid by this sign-up.
    auto linkFriends = [self, connection, peer, deviceId, friendFacebookIds](
                           Account account, std::int64_t credited) mutable {
        const std::string id = account.id;
        self->core_.store.linkFacebookFriends(
            id, friendFacebookIds,
            [=, account = std::move(account)](StoreStatus status,
                                              std::vector<std::string> friendIds) mutable {
                self->onStrand([=, account = std::move(account)]() mutable {
                    // Friends that could not be stored are logged but do not stop the sign-up.
                    if (status != StoreStatus::ok) {
                        logError(kArea, "friends of " + account.id + " not stored");
                    }
                    // Passing the list, even an empty one, marks this as a Facebook sign-up for
                    // finishSignUp; guests pass none.
                    self->finishSignUp(connection, peer, deviceId, std::move(account), friendIds,
                                       credited);
                });
            });
    };
    const std::int64_t bonus = core_.settings.facebookBonus;
    // Nothing is due when the bonus was paid before or is set to 0 or less; the sign-up goes on
    // with 0 credited.
    if (account.facebookBonusPaid || bonus <= 0) return linkFriends(std::move(account), 0);
    BonusCredit credit;
    credit.accountId = account.id;
    credit.kind = BonusKind::facebook;
    credit.coins = bonus;
    // Counted before the store is called and matched by endWrites on any outcome; a missing match
    // would leave answers waiting in afterWrites.
    beginWrites({account.id});
    core_.store.creditBonus(credit, [=, account = std::move(account)](StoreStatus status) mutable {
        self->onStrand([=, account = std::move(account)]() mutable {
            self->endWrites({account.id});
            std::int64_t credited = 0;
            if (status == StoreStatus::ok) {
                // Both copies are raised because finishSignUp takes the cached figures when the
                // account is in use. With a bonus of 500, a copy of 1000 coins and a cached 1200,
                // they become 1500 and 1700, and 1700 is kept. With no cached entry the 1500 goes
                // in.
                account.figures.coins += bonus;
                account.facebookBonusPaid = true;
                credited = bonus;
                auto cached = self->users_.find(account.id);
                if (cached != self->users_.end()) cached->second.account.figures.coins += bonus;
            } else if (status != StoreStatus::closed) {
                logError(kArea, "Facebook bonus of " + account.id + " not stored");
            }
            linkFriends(std::move(account), credited);
        });
    });
}

// The last step of guest and Facebook sign-ups, run on the strand. It settles which figures count,
// turns away a banned account, detaches an older connection, applies the daily bonus, binds this
// connection and builds the answer. The answer goes out at once, or after the bonus write when one
// is due. The order matters: nothing is bound before the ban check, and the older connection is
// detached before the new one takes its place.
void Lobby::finishSignUp(ConnectionId connection, PeerAddress peer, std::string deviceId,
                         Account account, std::optional<std::vector<std::string>> facebookFriends,
                         std::int64_t facebookBonusCredited, std::string issuedSecret) {
    // The client may have gone while the store or the verifier was working; binding it now would
    // leave the account attached to a closed connection.
    if (!core_.sessionOpen(connection)) return;
    const GameSettings& settings = core_.settings;
    auto cached = users_.find(account.id);
    if (cached != users_.end()) {
        // While an account is in use its figures here lead the store's (changes may still be
        // on their way to it); the ban is the store's word.
        Account current = cached->second.account;
        current.banned = account.banned;
        current.banReason = account.banReason;
        // Taken from this sign-up, since keepPushId may just have changed it there and not in the
        // cached account.
        current.pushId = account.pushId;
        account = std::move(current);
    }
    // Comes before any binding, so a refused sign-up leaves an older connection of the account as
    // it was.
    if (account.banned) {
        logWarning(kArea, "refused SIGNUP of banned account " + account.id);
        picojson::object data;
        data["isBan"] = jsonNumber(1);
        core_.send(connection, "SIGNUP", picojson::value(data), true,
                   account.banReason.empty() ? settings.defaultBanReason : account.banReason);
        return;
    }

    // The same account elsewhere: that connection is told, leaves its rooms, and is closed
    // after a grace so that it can show why.
    auto existing = users_.find(account.id);
    // A connection of 0 means that the account is known here but offline. Signing up again on the
    // same connection is no move, so no alert is sent.
    if (existing != users_.end() && existing->second.connection != 0 &&
        existing->second.connection != connection) {
        const ConnectionId old = existing->second.connection;
        core_.send(old, "LOGIN_ALERT", emptyObject());
        // Once the binding is gone, handle drops what the old connection still asks during the
        // grace, except a new SIGNUP.
        userOfConnection_.erase(old);
        core_.bindSession(old, {}, {});
        // Balanced by the increment further down: 10 signed up becomes 9 here and 10 again once
        // the new connection is bound.
        --core_.signedUp;
        // A running match's seat passes to the new connection (below) instead of leaving.
        dropFromRooms(existing->second);
        logInfo(kArea, "account " + account.id + " signed up again; older connection closes");
        Outbox& outbox = core_.outbox;
        // The timer has to outlive this function, so its callback holds it through the shared
        // pointer. The reset at the end of the callback breaks that circle, which would otherwise
        // keep both alive.
        auto timer = std::make_shared<std::unique_ptr<GameClock::Timer>>();
        *timer = core_.clock.after(std::chrono::milliseconds(settings.loginAlertGraceMs),
                                   [&outbox, old, timer]() mutable {
                                       outbox.close(old, "signed up elsewhere");
                                       timer.reset();
                                   });
    }

    // The day is counted in the configured time zone, so the bonus day changes at that zone's
    // midnight.
    const std::int64_t today =
        calendarDay(core_.clock.unixSeconds(), settings.timeZoneOffsetMinutes);
    const DailyBonusStep bonus =
        dailyBonusFor(account.lastSignInDay, account.signInStreak, today, settings.dailyBonus);
    // A bonusDay of 0 means that none is due. The coins and the day are set in memory before the
    // store has them, so another sign-up in the meantime starts from an account that already
    // carries today.
    if (bonus.bonusDay > 0) {
        account.figures.coins += bonus.coins;
        account.lastSignInDay = today;
        account.signInStreak = bonus.streak;
    }

    // Creates the entry when there is none. The reference stays valid while other entries are
    // added or erased, which the forgetIfIdle below can do; iterators into the map would not
    // survive a rehash.
    User& user = users_[account.id];
    // Has to be read before the connection is overwritten below.
    const bool wasBound = user.connection != 0 && user.connection == connection;
    user.account = account;
    user.connection = connection;
    user.peer = std::move(peer);
    auto previous = userOfConnection_.find(connection);
    if (previous != userOfConnection_.end() && previous->second != account.id) {
        // This connection was someone else before: that account goes offline as on a
        // sign-out, so that its friends are told and no seat of it stays behind.
        const std::string before = previous->second;
        friends_.wentOffline(before, connection);
        auto other = users_.find(before);
        // The other account is put offline only if it is still on this connection; it may have
        // moved to another one.
        if (other != users_.end() && other->second.connection == connection) {
            other->second.connection = 0;
            if (core_.cluster) core_.cluster->signedOff(before);
            leaveAllRooms(other->second);
            forgetIfIdle(before);
        }
        --core_.signedUp;
    }
    // Keeps signedUp at one per bound connection. A fresh connection adds one; the same account
    // again on the same connection adds none; a switch from one account to another takes one off
    // above and adds it back here.
    if (!wasBound && (previous == userOfConnection_.end() || previous->second != account.id)) {
        ++core_.signedUp;
    }
    // Replaces the binding to any earlier account, so it must follow the tests above that read
    // `previous`.
    userOfConnection_[connection] = account.id;
    if (core_.cluster) core_.cluster->signedUp(account.id);
    core_.bindSession(connection, account.id, deviceId);

    picojson::object data;
    data["_id"] = jsonText(account.id);
    data["VIDEO_BONUS_TIME"] = jsonNumber(settings.videoBonusWaitMinutes);
    data["VIDEO_BONUS_COIN"] = jsonNumber(settings.videoBonusCoins);
    // 0 tells the client that no daily bonus falls due with this sign-up.
    data["dbd"] = jsonNumber(bonus.bonusDay);
    // Only coins this sign-up credited: the game shows them as a bonus still to collect.
    data["fbBonus"] = jsonNumber(facebookBonusCredited);
    data["NORMAL_MATCH_FEE"] = jsonNumber(settings.normalMatchFee);
    // Issued once: the device keeps it and presents it at every sign-up from now on.
    if (!issuedSecret.empty()) data["gsec"] = jsonText(issuedSecret);
    // The keys count from 1 while the list counts from 0: bonuses of 100 and 200 are sent as
    // DAILY_BONUS_DAY_1 = 100 and DAILY_BONUS_DAY_2 = 200.
    for (std::size_t day = 0; day < settings.dailyBonus.size(); ++day) {
        data["DAILY_BONUS_DAY_" + std::to_string(day + 1)] = jsonNumber(settings.dailyBonus[day]);
    }
    data["XP_WIN"] = jsonNumber(settings.xpWin);
    data["XP_LOSE"] = jsonNumber(settings.xpLose);
    picojson::array rooms;
    for (const RoomTier& tier : settings.rooms) {
        picojson::object room;
        room["feeCoin"] = jsonNumber(tier.fee);
        room["winCoin"] = jsonNumber(tier.prize);
        room["roomName"] = jsonText(tier.name);
        rooms.push_back(picojson::value(room));
    }
    data["MATCH_ROOMS"] = picojson::value(rooms);
    picojson::object country;
    country["country_code"] =
        jsonText(account.countryCode.empty() ? settings.defaultCountryCode : account.countryCode);

    // Holds values and no reference to the user, because it may run only after the bonus write,
    // when the locals are gone and the entry may have changed. The SIGNUP answer goes first, so
    // whatever cameOnline and rejoinRooms send to this connection follows it.
    auto answer = [self = shared_from_this(), connection, data = picojson::value(data),
                   country = picojson::value(country), id = account.id, name = account.name,
                   facebookFriends = std::move(facebookFriends)] {
        self->core_.send(connection, "SIGNUP", data);
        self->core_.send(connection, "CC", country);
        // A connection that closed while the answer waited must not be announced online.
        if (self->core_.sessionOpen(connection)) {
            // The last argument tells a Facebook sign-up without friends from a guest sign-up, as
            // both pass an empty list.
            self->friends_.cameOnline(id, name, connection,
                                      facebookFriends.value_or(std::vector<std::string>{}),
                                      facebookFriends.has_value());
        }
        logInfo(kArea, "signed up " + id);
        self->rejoinRooms(id, connection);
    };
    if (bonus.bonusDay == 0) return answer();
    BonusCredit credit;
    credit.accountId = account.id;
    credit.kind = BonusKind::daily;
    credit.coins = bonus.coins;
    credit.signInDay = today;
    credit.streak = bonus.streak;
    // The sign-up is answered once the day's bonus is committed.
    beginWrites({account.id});
    core_.store.creditBonus(
        credit, [self = shared_from_this(), answer, id = account.id](StoreStatus status) {
            // On a failure the coins and the day set above are wrong, so the account is to be read
            // back from the store. That is asked for before endWrites, while this write still
            // counts as on its way. The answer follows on either outcome.
            self->onStrand([self, answer, status, id] {
                if (status != StoreStatus::ok) {
                    logError(kArea, "daily bonus of " + id + " not stored");
                    self->refreshAccount(id);
                }
                self->endWrites({id});
                answer();
            });
        });
}

// Answers from the cached account when it is in use here, as its figures may be ahead of the
// store's, and from the store otherwise. An unusable uid or a failed lookup gets an empty answer
// marked as an error.
void Lobby::userInfo(ConnectionId connection, const std::string& self, const Request& request) {
    const std::string uid = textField(request.data(), "uid");
    if (uid.empty() || uid.size() > 64) {
        core_.send(connection, "GUI", emptyObject(), true);
        return;
    }
    // The push id lets its holder send pushes to the account: its owner and its friends (who
    // invite with it) get it, nobody else.
    const bool withPushId = uid == self || friends_.areFriends(self, uid);
    auto cached = users_.find(uid);
    if (cached != users_.end()) {
        // Looks the account up again by id, because it may wait in afterWrites while the entry is
        // changed or forgotten; an iterator kept from now could be stale by then.
        auto answer = [lobby = shared_from_this(), connection, uid, withPushId] {
            auto user = lobby->users_.find(uid);
            if (user == lobby->users_.end()) return;
            lobby->core_.send(connection, "GUI",
                              figuresOf(user->second.account, withPushId,
                                        lobby->core_.settings.defaultCountryCode));
        };
        // While a write is on its way the figures here may include coins that are not committed.
        // The queued answer reads them when it runs, not now.
        if (cached->second.writesInFlight > 0) {
            cached->second.afterWrites.push_back(std::move(answer));
        } else {
            answer();
        }
        return;
    }
    // Whether the push id may be shown was decided when the question came in and is carried along
    // to the answer.
    core_.store.findById(uid, [lobby = shared_from_this(), connection, withPushId](
                                  StoreStatus status, Account account) {
        lobby->onStrand([lobby, connection, withPushId, status, account = std::move(account)] {
            if (status != StoreStatus::ok) {
                lobby->core_.send(connection, "GUI", emptyObject(), true);
                return;
            }
            lobby->core_.send(
                connection, "GUI",
                figuresOf(account, withPushId, lobby->core_.settings.defaultCountryCode));
        });
    });
}

// Applies the profile and the claim to the cached account at once, hands the changes to the store,
// and answers once when all of them are done. A part that is refused does not hold back the
// others.
void Lobby::updateInfo(ConnectionId connection, const std::string& self, const Request& request) {
    User& user = users_[self];
    const rapidjson::Value* fields = objectField(request.data(), "fields");
    if (!fields) {
        core_.send(connection, "UUI", emptyObject(), true, "no fields");
        return;
    }
    // Every store write of this update; the answer goes once all are committed.
    auto pending = std::make_shared<int>(1);
    auto failed = std::make_shared<bool>(false);
    auto message = std::make_shared<std::string>("user info updated");
    // The count starts at 1 for the function itself, so a write that finishes early cannot send
    // the answer while others are still being started. With a new name and a video bonus it rises
    // to 3; the call at the end makes it 2, and the two writes bring it to 0. With no write the
    // call at the end answers directly.
    auto finish = [lobby = shared_from_this(), connection, pending, failed, message] {
        if (--*pending > 0) return;
        lobby->core_.send(connection, "UUI", emptyObject(), *failed, *message);
    };
    // Shared by the profile write and the bonus write. It moves to the strand first, so the
    // counter and the flag need no lock. After a failure the cached account is ahead of the store,
    // so a read-back is asked for before endWrites drops the count.
    auto written = [lobby = shared_from_this(), finish, failed, self](StoreStatus status) {
        lobby->onStrand([lobby, finish, failed, status, self] {
            if (status != StoreStatus::ok) {
                *failed = true;
                lobby->refreshAccount(self);
            }
            lobby->endWrites({self});
            finish();
        });
    };

    Account& account = user.account;
    bool profileChanged = false;
    if (hasField(*fields, "uname")) {
        if (auto name = cleanUserName(textField(*fields, "uname"))) {
            // Repeating the name already held counts as no change and costs no write.
            profileChanged = profileChanged || *name != account.name;
            account.name = *name;
        } else {
            *failed = true;
            *message = "name must be 1 to 11 characters";
        }
    }
    if (hasField(*fields, "pushid")) {
        // An unusable push id is passed over and the old one stays; unlike a bad name it does not
        // mark the answer as failed.
        if (auto pushId = cleanPushId(textField(*fields, "pushid"))) {
            profileChanged = profileChanged || *pushId != account.pushId;
            account.pushId = *pushId;
        }
    }
    // Name and push id go in one write. Both counts are raised before the store is called, since
    // its callback lowers them again.
    if (profileChanged) {
        ++*pending;
        beginWrites({self});
        core_.store.updateProfile(self, account.name, account.pushId, written);
    }

    // What the client says its figures are. They are only compared with the account's own; none of
    // them is copied into it.
    FigureClaim claim;
    claim.coins = integerField(*fields, "coins");
    claim.xp = integerField(*fields, "xp_points");
    claim.totalMatch = integerField(*fields, "total_match");
    claim.totalWin = integerField(*fields, "total_win");
    claim.totalLose = integerField(*fields, "total_lose");
    claim.playerMatch2 = integerField(*fields, "player_match_2");
    claim.playerMatch3 = integerField(*fields, "player_match_3");
    claim.playerMatch4 = integerField(*fields, "player_match_4");

    const GameSettings& settings = core_.settings;
    ClaimContext context;
    context.videoBonus = settings.videoBonusCoins;
    const std::int64_t now = core_.clock.unixSeconds();
    // A time of 0 means that no video bonus was credited yet. With a wait of 10 minutes and the
    // last one at second 1000, the next is allowed from second 1600. The multiplication is done in
    // 64 bits, so a large setting does not overflow an int.
    context.videoAllowed =
        account.lastVideoBonusAt == 0 ||
        now - account.lastVideoBonusAt >= std::int64_t{settings.videoBonusWaitMinutes} * 60;
    // Matches, against people or the server's computer players, are the referee's to pay:
    // no claim of a result moves coins.
    ClaimDecision decision = judgeClaim(account.figures, claim, context);
    AccountFigures& figures = account.figures;
    switch (decision.verdict) {
        // Nothing to change, so no write starts and the answer depends on the profile part alone.
        case ClaimVerdict::none:
        case ClaimVerdict::alreadyTrue:
            break;
        case ClaimVerdict::videoBonus: {
            BonusCredit credit;
            credit.accountId = self;
            credit.kind = BonusKind::video;
            credit.coins = decision.credit;
            credit.at = now;
            // Coins and time change before the commit, so a second claim that arrives meanwhile
            // already meets the wait. Should the write fail, `written` has the account read back.
            figures.coins += decision.credit;
            account.lastVideoBonusAt = now;
            ++*pending;
            beginWrites({self});
            core_.store.creditBonus(credit, written);
            break;
        }
        // The claim is logged and dropped, and the answer is not marked as failed for it. "-" in
        // the log means that no coins were claimed.
        case ClaimVerdict::unexplained:
            logWarning(kArea, "UUI figures of " + self +
                                  " not explained by the ledger; kept the stored ones (coins " +
                                  std::to_string(figures.coins) + ", claimed " +
                                  (claim.coins ? std::to_string(*claim.coins) : "-") + ")");
            break;
    }
    // Gives up the function's own count, so it must come after all writes have been started.
    finish();
}

// Takes the account offline on this connection but leaves the connection open, so that it can sign
// up again. The client has to name the device its session was admitted with; otherwise nothing
// changes and it stays signed up.
void Lobby::signOut(ConnectionId connection, const ServiceCore::Admission& who,
                    const Request& request) {
    const std::optional<std::string> device =
        protocol::openEnvelope(textField(request.data(), "did"), core_.settings.cipherKey);
    if (!device || *device != who.deviceId) {
        logWarning(kArea, "refused SIGNOUT: device does not match the session");
        core_.send(connection, "SIGNOUT", emptyObject(), true);
        return;
    }
    auto bound = userOfConnection_.find(connection);
    if (bound != userOfConnection_.end()) {
        auto user = users_.find(bound->second);
        // An account that is meanwhile on another connection keeps that one and its rooms.
        if (user != users_.end() && user->second.connection == connection) {
            user->second.connection = 0;
            if (core_.cluster) core_.cluster->signedOff(user->first);
            leaveAllRooms(user->second);
        }
        // Needs the id that `bound` points to, so it comes before the erase that ends it.
        friends_.wentOffline(bound->second, connection);
        userOfConnection_.erase(bound);
        --core_.signedUp;
    }
    core_.bindSession(connection, {}, {});
    core_.send(connection, "SIGNOUT", emptyObject());
}

void Lobby::friendsNoticeFromElsewhere(std::string userId, std::string name,
                                       std::vector<std::string> friendIds, int onOff) {
    // Posted like the rest because friends_ is used on the strand; the closure owns the texts, as
    // the caller has moved on by then.
    onStrand([this, userId = std::move(userId), name = std::move(name),
              friendIds = std::move(friendIds),
              onOff] { friends_.noticeFromElsewhere(userId, name, friendIds, onOff); });
}

// The counterpart of the older connection's part in finishSignUp, for a sign-up on another node.
// No connection here can take over the seats, so the rooms are left for good instead of keeping a
// seat away. The cluster is not told of a sign-off, since the account is still signed up, only
// elsewhere.
void Lobby::signedUpElsewhere(std::string userId) {
    onStrand([this, userId = std::move(userId)] {
        auto user = users_.find(userId);
        // An account that is unknown or offline here has no connection to tell or close.
        if (user == users_.end() || user->second.connection == 0) return;
        const ConnectionId old = user->second.connection;
        core_.send(old, "LOGIN_ALERT", emptyObject());
        userOfConnection_.erase(old);
        core_.bindSession(old, {}, {});
        --core_.signedUp;
        user->second.connection = 0;
        leaveAllRooms(user->second);
        logInfo(kArea, "account " + userId + " signed up on another node; its connection closes");
        Outbox& outbox = core_.outbox;
        // As in finishSignUp, the callback keeps its own timer alive through the grace and lets go
        // of it at the end. It uses the outbox by reference, so that has to outlive the grace.
        auto timer = std::make_shared<std::unique_ptr<GameClock::Timer>>();
        *timer = core_.clock.after(std::chrono::milliseconds(core_.settings.loginAlertGraceMs),
                                   [&outbox, old, timer]() mutable {
                                       outbox.close(old, "signed up elsewhere");
                                       timer.reset();
                                   });
        // Comes last because it may erase the entry that `user` points to; the id passed is the
        // closure's own copy.
        forgetIfIdle(userId);
    });
}

}  // namespace server
