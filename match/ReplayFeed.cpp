/*
 * Turns a match record into timed steps and hands out the wait before each one. fromRecord either
 * builds the whole feed or fails on the first unreadable or out-of-range move. After that the
 * caller reads next() while done() is false and calls stepTaken() to advance, which also moves the
 * point waits are measured from.
 */
#include "match/ReplayFeed.h"

#include <algorithm>

#include "match/MoveMessage.h"
#include "protocol/DiceCheck.h"

engine::Result<ReplayFeed> ReplayFeed::fromRecord(online::MatchRecord record) {
    ReplayFeed feed;
    for (const online::MatchRecord::Move& move : record.moves) {
        Step step;
        step.seat = move.seat;
        step.atSeconds = static_cast<double>(move.atMs) / 1000.0;
        if (move.event == "timeout") {
            step.kind = Kind::TimeOut;
        } else if (move.event == "left") {
            step.kind = Kind::Left;
        } else {
            const auto fields = movemessage::read(move.moveText);
            if (!fields) return engine::fail("a move of the match record cannot be read");
            // A roll is known by "x" beside "rnd"; an evaluated roll has "rnd" without "x" and
            // falls through to be skipped.
            if (movemessage::has(*fields, "x") && movemessage::has(*fields, "rnd")) {
                step.kind = Kind::Roll;
                step.value = movemessage::number(*fields, "rnd");
                // A member without a leading number reads as 0, so such a roll is refused here.
                if (step.value < 1 || step.value > 6)
                    return engine::fail("a roll of the match record is not 1 to 6");
            } else if (movemessage::has(*fields, "TP")) {
                step.kind = Kind::Pick;
                step.value = movemessage::number(*fields, "TP");
                if (step.value < 0 || step.value > 3)
                    return engine::fail("a move of the match record picks no dot");
            } else {
                // The evaluated roll: the replay's own rules work it out again.
                continue;
            }
        }
        feed.steps_.push_back(step);
    }
    // The check reads record.text, so it must come before the record is moved into the feed.
    feed.verdict_ = protocol::verdictText(protocol::checkRecord(record.text));
    feed.record_ = std::move(record);
    return feed;
}

double ReplayFeed::waitBeforeNext() const {
    if (done()) return 0;
    const double before = next_ == 0 ? 0 : steps_[next_ - 1].atSeconds;
    // Steps at 2 and 5 seconds give a wait of 3 at speed 1 and 0.75 at speed 4. A step stamped
    // earlier than the one before it waits 0.
    return std::max(0.0, steps_[next_].atSeconds - before) / speed_;
}

void ReplayFeed::setSpeed(int speed) {
    // Other values are ignored and the old speed stays, so the division in waitBeforeNext never
    // meets 0.
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) != std::end(kSpeeds))
        speed_ = speed;
}
