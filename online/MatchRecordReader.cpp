/*
 * Turns match records from JSON into MatchRecord values for display and replay, and server-sent
 * records into texts of the kind a device stores. readMatchRecord() parses the text, takes the
 * moves, then settles the seats, falling back on the moves when no seat is listed. Seat numbers
 * 1..4 become 0..3 on the way in, and a failure is returned as a Result with its reason.
 */
#include "online/MatchRecordReader.h"

#include <picojson.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "online/JsonMember.h"

namespace online {
namespace {

// Missing and non-number members read as 0, so callers cannot tell them from a real 0. A number
// with a fraction loses it: 3.7 gives 3.
std::int64_t wholeMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findMember(object, name);
    if (value == nullptr || !value->IsNumber()) return 0;
    if (value->IsInt64()) return value->GetInt64();
    return static_cast<std::int64_t>(value->GetDouble());
}

// Seat numbers on the wire are 1..4; anything else is not a seat.
int boardSeat(const rapidjson::Value& object) {
    // "sno" 1 gives 0 and 4 gives 3; a missing one reads as 0 and so gives -1.
    const std::int64_t sno = wholeMember(object, "sno");
    return sno >= 1 && sno <= 4 ? static_cast<int>(sno) - 1 : -1;
}

// A read value written again by the writing side's library.
picojson::value rewritten(const rapidjson::Value& value) {
    // Taking the length along keeps a text whole even when it contains a zero character.
    if (value.IsString())
        return picojson::value(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool()) return picojson::value(value.GetBool());
    if (value.IsNumber()) return picojson::value(value.GetDouble());
    if (value.IsArray()) {
        picojson::array items;
        for (const rapidjson::Value& item : value.GetArray()) items.push_back(rewritten(item));
        return picojson::value(items);
    }
    if (value.IsObject()) {
        // picojson::object is a std::map, so members come out sorted by key, and of two with the
        // same name the later one stays.
        picojson::object members;
        for (const auto& member : value.GetObject())
            members[std::string(member.name.GetString(), member.name.GetStringLength())] =
                rewritten(member.value);
        return picojson::value(members);
    }
    // What is left is JSON null, which a default picojson value stands for.
    return picojson::value();
}

}  // namespace

std::vector<std::string> matchRecordTexts(const rapidjson::Value& matches) {
    std::vector<std::string> texts;
    if (!matches.IsArray()) return texts;
    for (const rapidjson::Value& record : matches.GetArray())
        if (record.IsObject()) texts.push_back(rewritten(record).serialize());
    return texts;
}

engine::Result<MatchRecord> readMatchRecord(std::string_view text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return engine::fail("the match record is not a JSON object");
    // Moves are required, though the array may be empty; the other members fall back to empty
    // values when absent.
    const rapidjson::Value* moves = findMember(document, "moves");
    if (moves == nullptr || !moves->IsArray()) return engine::fail("the match record has no moves");

    MatchRecord record;
    record.matchId = stringMember(document, "matchId");
    record.finishedAt = wholeMember(document, "finishedAt");
    record.pot = wholeMember(document, "pot");
    record.payout = wholeMember(document, "payout");
    const std::int64_t winner = wholeMember(document, "winner");
    // The winner is shifted like a seat: 3 becomes 2, and 0 or a missing value becomes -1 for no
    // winner.
    record.winner = winner >= 1 && winner <= 4 ? static_cast<int>(winner) - 1 : -1;
    record.text = std::string(text);

    for (const rapidjson::Value& entry : moves->GetArray()) {
        const int seat = boardSeat(entry);
        // One move without a valid seat rejects the whole record, while a bad entry in "seats"
        // further down is merely skipped.
        if (seat < 0) return engine::fail("a move of the match record names no seat");
        MatchRecord::Move move;
        // A negative time is raised to 0, so no move lies before the start of the match.
        move.atMs = std::max<std::int64_t>(0, wholeMember(entry, "at"));
        move.seat = seat;
        move.moveText = stringMember(entry, "ms");
        move.event = stringMember(entry, "event");
        record.moves.push_back(std::move(move));
    }

    std::array<bool, 4> seated{};
    if (const rapidjson::Value* seats = findMember(document, "seats"); seats && seats->IsArray()) {
        for (const rapidjson::Value& entry : seats->GetArray()) {
            const int seat = boardSeat(entry);
            // The first entry for a seat wins. Without this check a repeated "sno" would add the
            // seat twice and could pass the two-seat test at the end.
            if (seat < 0 || seated[seat]) continue;
            seated[seat] = true;
            // "computer" is a number, as DiceWitness writes it; a JSON true would read as 0 and so
            // as a person.
            record.seats.push_back(
                {seat, stringMember(entry, "name"), wholeMember(entry, "computer") == 1});
        }
    }
    // Used when "seats" gave no valid entry at all. One listed seat is enough to skip this, and
    // such a record then fails the test for two seats.
    if (record.seats.empty()) {
        for (const MatchRecord::Move& move : record.moves) {
            if (seated[move.seat]) continue;
            seated[move.seat] = true;
            record.seats.push_back({move.seat, "", false});
        }
    }
    // Both sources can yield seats in any order, the moves in order of first appearance, but
    // MatchRecord promises seat order.
    std::sort(
        record.seats.begin(), record.seats.end(),
        [](const MatchRecord::Seat& a, const MatchRecord::Seat& b) { return a.seat < b.seat; });
    if (record.seats.size() < 2) return engine::fail("the match record has fewer than two seats");
    return record;
}

std::string recordDate(std::int64_t unixSeconds) {
    // wholeMember() gives 0 for a record without a finishing time, which would otherwise show as a
    // date in 1970.
    if (unixSeconds <= 0) return "date unknown";
    const std::time_t when = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%d %b %Y %H:%M", &parts);
    // %d pads the day to two digits, so "03 Jan 2027 14:05" is returned from its second character
    // on.
    return text[0] == '0' ? text + 1 : text;
}

}  // namespace online
