/*
 * Checks, code by code, who is told when an event carries an error flag or has data that is absent
 * or of the wrong type. SetUp fills the slots with listeners that turn each call into one line of
 * text, and the test compares those lines with a table. Before each row the room is loaded afresh
 * and the record cleared, so rows do not depend on each other. Silence is a result as well: a row
 * with an empty expectation demands that no listener ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace {

using Room = SEngineIO::roomInfo;
using Seats = SEngineIO::Seats;
using User = SEngineIO::userInfo;
using Document = SEngineIO::Document;

// Every slot an event reaches, written down as "name err" plus what it was handed.
class online_EventGuards : public OnlineTest {
  protected:
    // The base goes first, so that nothing it sets up can replace the slots filled below.
    void SetUp() override {
        OnlineTest::SetUp();
        // The lambdas below capture note by value, because they are stored in slots that outlive
        // this function; a reference to the local note would dangle. Only the fixture itself is
        // held by pointer.
        auto note = [this](std::string line) { calls.push_back(std::move(line)); };
        // The builders differ only in the signature they fit, and all of them put the name and the
        // error flag first, as in "stopGame 1".
        auto flag = [note](const char* name) {
            return [note, name](int err) { note(std::string(name) + " " + std::to_string(err)); };
        };
        auto withDocument = [note](const char* name) {
            return [note, name](int err, const Document&) {
                note(std::string(name) + " " + std::to_string(err));
            };
        };
        // The text is put in quotes so that an empty one is still visible, as in "switch 0 ''".
        auto withText = [note](const char* name) {
            return [note, name](int err, std::string text) {
                note(std::string(name) + " " + std::to_string(err) + " '" + text + "'");
            };
        };
        // Room id and seat count are written down together, so "joinRoom 1 room-1 n=0" shows that
        // the old id was kept while the seats were emptied.
        auto withRoom = [note](const char* name) {
            return [note, name](int err, Room room, Seats seats) {
                note(std::string(name) + " " + std::to_string(err) + " " + room.roomId +
                     " n=" + std::to_string(seats.size()));
            };
        };
        io->onSignupDone = withDocument("signup");
        io->onCountryCode = withDocument("country");
        io->onLoginAlert = withDocument("loginAlert");
        io->onSignoutDone = withDocument("signout");
        io->onGetUserInfo = withDocument("userInfo");
        io->onJoinRoomDone = withRoom("joinRoom");
        io->onCreateRoomDone = [note](int err, Room room, Seats seats, const Document&) {
            note("createRoom " + std::to_string(err) + " " + room.roomId +
                 " n=" + std::to_string(seats.size()));
        };
        io->onGetRoomPropertyDone = [note](int err, Room room) {
            note("roomProperty " + std::to_string(err) +
                 " n=" + std::to_string(room.property.size()));
        };
        // Writes the two sizes as old/changed: one old entry and no changed one give
        // "changeProperty 0 1/0".
        io->onChangeRoomPropertyDone = [note](int err, SEngineIO::PropertyMap old,
                                              SEngineIO::PropertyMap changed, const Document&) {
            note("changeProperty " + std::to_string(err) + " " + std::to_string(old.size()) + "/" +
                 std::to_string(changed.size()));
        };
        io->onGetUserRoomInfo = [note](int err, SEngineIO::userData user) {
            note("roomUserInfo " + std::to_string(err) + " '" + user.userID + "'");
        };
        io->onSendMsgDone = flag("msgDone");
        io->onMsgRecive = [note](int err, User, std::string msg) {
            note("msg " + std::to_string(err) + " '" + msg + "'");
        };
        io->onStartGame = withText("startGame");
        io->onSwitchRoom = withText("switch");
        io->onUpdateUserInfoEvent = withText("updated");
        // The cast drops any fraction and prints a plain "0", where std::to_string on a double
        // would print six decimals.
        io->onGameStart = [note](int err, double seconds) {
            note("gameStart " + std::to_string(err) + " " +
                 std::to_string(static_cast<int>(seconds)));
        };
        io->onStopGame = flag("stopGame");
        io->onSendNotificationToFriend = flag("notified");
        io->onDeleteNotification = flag("deleted");
        io->onGetNotification = [note](int err, std::vector<SEngineIO::notificationData> list) {
            note("box " + std::to_string(err) + " n=" + std::to_string(list.size()));
        };
        io->onGetFriendInfo = [note](int err, std::vector<std::string> ids) {
            note("friends " + std::to_string(err) + " n=" + std::to_string(ids.size()));
        };
        io->onOnlineFriendNotification = [note](int err, std::string name, std::string id,
                                                int onOff) {
            note("online " + std::to_string(err) + " '" + name + "' '" + id + "' " +
                 std::to_string(onOff));
        };
    }
    // One line per call, in the order the calls came.
    std::vector<std::string> calls;
};

// One row of the table: the envelope as plain JSON, which receive takes, and the exact line that
// the listener has to leave behind.
struct GuardCase {
    const char* event;
    const char* call;  // empty: nobody is called
};

TEST_F(online_EventGuards, ErrorFlagsAndMissingOrWrongDataReachOnlyWhoMayHear) {
    // The codes do not treat errors alike: LOGIN_ALERT and SIGNOUT stay silent on err, while GUI
    // still answers. Data that is absent silences GUI, GS and STOPGAME, but not SIGNOUT, CR or
    // OFN, whose listeners run with what there is. Values of the wrong type turn into defaults: a
    // "msg" of 5 becomes an empty text and a "timeToStart" of "3" becomes 0. Lists differ too: GN
    // counts the bare 7 as an entry and gives n=2, whereas GFI makes two ids out of three entries.
    const GuardCase cases[] = {
        // Accounts.
        {R"({"en":"SIGNUP","err":true})", "signup 1"},
        {R"({"en":"CC","err":true,"data":{}})", "country 1"},
        {R"({"en":"LOGIN_ALERT","err":true,"data":{}})", ""},
        {R"({"en":"LOGIN_ALERT"})", "loginAlert 0"},
        {R"({"en":"SIGNOUT","err":true,"data":{}})", ""},
        {R"({"en":"SIGNOUT"})", "signout 0"},
        {R"({"en":"GUI","err":true,"data":{}})", "userInfo 1"},
        {R"({"en":"GUI"})", ""},
        {R"({"en":"UUI","err":true})", "updated 1 ''"},
        {R"({"en":"UUI","msg":7})", "updated 0 ''"},
        // Rooms: a failed or unreadable snapshot still answers, with no seats.
        {R"({"en":"JR","err":true,"data":{"_id":"x","property":{"maxUser":2},"u1":{"lock":1}}})",
         "joinRoom 1 room-1 n=0"},
        {R"({"en":"JR","data":[1,2]})", "joinRoom 0 room-1 n=0"},
        {R"({"en":"CR"})", "createRoom 0 room-1 n=0"},
        {R"({"en":"GRP","err":true,"data":{"m":"1","maxUser":"4"}})", "roomProperty 1 n=1"},
        {R"({"en":"GRP"})", ""},
        {R"({"en":"CRP","err":true,"data":{"oldProperty":{},"changedProperty":{}}})", ""},
        {R"({"en":"CRP","data":{"changedProperty":{"m":"9"}}})", ""},
        {R"({"en":"CRP","data":{"oldProperty":{"m":"1","cnt":"2"},"changedProperty":[]}})",
         "changeProperty 0 1/0"},
        {R"({"en":"GRUI","err":true,"data":{"_id":"u"}})", "roomUserInfo 1 ''"},
        {R"({"en":"GRUI"})", ""},
        {R"({"en":"SWITCH"})", "switch 0 ''"},
        // Messages and game control.
        {R"({"en":"SENDMSGD","data":{"msg":"m"}})", ""},
        {R"({"en":"SENDMSGD","data":["msg","type"]})", ""},
        {R"({"en":"SENDMSGD","err":true,"data":{"msg":"m","type":"NORMAL"}})", "msgDone 1"},
        {R"({"en":"SENDMSG","data":{"type":"NORMAL"}})", ""},
        {R"({"en":"SENDMSG","data":{"type":"NORMAL","msg":5}})", "msg 0 ''"},
        {R"({"en":"STARTGAME","err":true})", "startGame 1 ''"},
        {R"({"en":"GS"})", ""},
        {R"({"en":"GS","err":true,"data":{"timeToStart":"3"}})", "gameStart 1 0"},
        {R"({"en":"STOPGAME"})", ""},
        {R"({"en":"STOPGAME","err":true,"data":{}})", "stopGame 1"},
        // Friends and notifications.
        {R"({"en":"SNTF"})", ""},
        {R"({"en":"SNTF","err":true,"data":{}})", "notified 1"},
        {R"({"en":"DN"})", ""},
        {R"({"en":"DN","err":true,"data":{}})", "deleted 1"},
        {R"({"en":"GN"})", ""},
        {R"({"en":"GN","err":true,"data":null})", "box 1 n=0"},
        {R"({"en":"GN","data":[{"nid":"1"},7]})", "box 0 n=2"},
        {R"({"en":"GFI"})", ""},
        {R"({"en":"GFI","err":true,"data":[{"_id":5},{"_id":"f"},"x"]})", "friends 1 n=2"},
        {R"({"en":"OFN","data":[1]})", "online 0 '' '' -1"},
        {R"({"en":"OFN","err":true,"data":{"un":"A","id":"a","on_off":0}})", "online 1 'A' 'a' 0"},
    };
    for (const GuardCase& c : cases) {
        // Gives the client a known room with one seat, so "n=0" in a row means that the seats were
        // really emptied and "room-1" that the id was kept. It also undoes what the row before did
        // to the room.
        receive(R"({"en":"CRI","data":{"_id":"room-1","property":{"maxUser":1},"u1":{"lock":0}}})");
        // Comes after the room is loaded and before the event, so only calls caused by the row
        // itself are compared.
        calls.clear();
        receive(c.event);
        // The first character decides: an empty call string becomes an empty list, not a list
        // holding one empty line, which would never match silence.
        const std::vector<std::string> expected =
            *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        // Comparing whole lists also fails a row whose event reached a second listener or the same
        // one twice.
        EXPECT_EQ(calls, expected) << c.event;
    }
}

}  // namespace
