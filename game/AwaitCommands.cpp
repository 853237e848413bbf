/*
 * Adds the commands with which a script waits for a live game to reach a condition, plays a match
 * or records it. The waiting commands cut their argument text apart, refuse a bad number before
 * running a frame, then hand a predicate and a limit to runOnRealClockUntil, which answers whether
 * the predicate held in time. An empty Result is success; a failure carries the text built here.
 * The predicates read the controller, the director or the shown match afresh at each call, so a
 * scene change between frames is noticed. AutoPlayer supplies the one predicate that also acts.
 */
#include "game/AwaitCommands.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/GameController.h"
#include "app/SceneLayer.h"
#include "engine/automation/Automation.h"
#include "engine/automation/RealClockRun.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "match/DroppedMoves.h"
#include "match/GamePlay.h"
#include "match/Player.h"
#include "online/SEngineIO.h"

namespace {

using Result = engine::ScriptRunner::Command::result_type;

// A wait longer than an hour is a typing mistake, not a test.
constexpr double kLongestWait = 3600;
// A person does not tap faster than this; it also lets a tap's effect show before the next.
constexpr double kTapPause = 0.25;

engine::Failure<engine::CommandFailure> fail(std::string message) {
    return engine::fail(engine::CommandFailure(std::move(message)));
}

// The result is a view into the caller's text, so it lives no longer than that text. A carriage
// return is cut at the end only, which lets lines from files with Windows line ends parse. Text of
// blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Splits "REST SECONDS" at its last word.
std::pair<std::string_view, std::string_view> lastWord(std::string_view text) {
    // "Play now 5" gives "Play now" and "5". A single word lands in the second half and leaves the
    // first empty, which the callers refuse as a missing name or number.
    text = trimmed(text);
    const std::size_t blank = text.find_last_of(" \t");
    if (blank == std::string_view::npos) return {{}, text};
    return {trimmed(text.substr(0, blank)), text.substr(blank + 1)};
}

std::optional<double> parseSeconds(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "5" passes, "5s" and an empty text do not.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan". A NaN is neither below zero nor above the limit, so
    // the range tests alone would let it through.
    if (!std::isfinite(value) || value <= 0 || value > kLongestWait) return std::nullopt;
    return value;
}

// Negative numbers are accepted; a value too large for an int gives nullopt, as does text left
// over after the digits.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Looks at the direct children of the running scene only and takes the first SceneLayer among
// them. A layer nested deeper is not found.
const SceneLayer* shownSceneLayer() {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) return nullptr;
    for (const engine::Node* child : scene->getChildren())
        if (const auto* layer = dynamic_cast<const SceneLayer*>(child)) return layer;
    return nullptr;
}

// -1 stands for no SceneLayer shown, so "await-state -1" also holds while there is none.
int shownState() {
    const SceneLayer* layer = shownSceneLayer();
    return layer != nullptr ? layer->getGameState() : -1;
}

std::string seconds(double s) {
    // %g keeps six significant digits and drops trailing zeros, so 2.50 reads "2.5" and 60 reads
    // "60"; its longest output fits well within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// One look at the match: taps for the local seat when a person would. True when the match has
// reached its result (or is gone).
class AutoPlayer {
  public:
    explicit AutoPlayer(engine::Automation& automation) : automation_(automation) {}

    // Meant to be called again and again as the predicate of a wait. A call makes at most one tap,
    // and false means no more than "not finished yet", whether or not it tapped.
    bool step() {
        GamePlay* match = GamePlay::gamePlayObject;
        // Before the first match this is false, so the wait goes on; once a match was seen, its
        // disappearance counts as the end.
        if (match == nullptr) return sawMatch_;
        sawMatch_ = true;
        // Tested ahead of the tap pause, so the end is reported at once even right after a tap.
        if (match->gameState == GamePlay::MatchState::Result) return true;
        const double now = wallNow();
        if (now - lastTap_ < kTapPause) return false;
        if (match->gameState != GamePlay::MatchState::Playing) return false;
        // While the waiting layer covers the match nothing is tapped, though the state already
        // says Playing.
        if (match->waitingLayer != nullptr && match->waitingLayer->isVisible()) return false;
        const int turn = match->match.turn;
        // Both tests come before the indexing below: a negative turn would read outside players,
        // and another seat's turn is not ours to play.
        if (turn < 0 || turn != match->localSeat) return false;
        Player& seat = *match->players[turn];
        // While a choice is awaited the die is left alone, even when no dot shows its hint yet; a
        // later call then looks again.
        if (match->awaitingChoice) {
            for (const Player::playerDot& dot : seat.dots) {
                if (dot.hint == nullptr || !dot.hint->isVisible()) continue;
                tapAt(dot.sprite->worldBoundingBox(), now);
                // One dot is enough for a turn, so the search ends at the first visible hint in
                // the order of dots.
                return false;
            }
        } else if (match->diceState == GamePlay::DiceState::Ready && seat.dice->isVisible()) {
            tapAt(seat.dice->worldBoundingBox(), now);
        }
        return false;
    }

  private:
    void tapAt(const engine::Rect& box, double now) {
        // The middle of the box: x 100 with width 40 gives 120.
        automation_.tap({box.x + box.width / 2, box.y + box.height / 2});
        lastTap_ = now;
    }

    // Steady time, unaffected by changes to the system clock, so the pause cannot shrink or
    // stretch with them.
    static double wallNow() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    engine::Automation& automation_;
    bool sawMatch_ = false;
    // So far in the past that the first tap is not held back by the pause.
    double lastTap_ = -1e9;
};

}  // namespace

void addAwaitCommands(engine::ScriptRunner& runner, engine::Automation& automation) {
    // The commands capture pointers by value, since they run long after this function has
    // returned. The automation, its director and the runner must therefore outlive the use of
    // these commands.
    engine::Automation* a = &automation;
    engine::Director* director = &automation.director();

    runner.addCommand("await-scene", [director](std::string_view args) -> Result {
        const auto [numberText, limitText] = lastWord(args);
        const auto want = parseInt(numberText);
        const auto limit = parseSeconds(limitText);
        if (!want || !limit)
            return fail("await-scene: expected a scene number and a limit in seconds, found '" +
                        std::string(args) + "'");
        GameController* gc = GameController::getInstance();
        // The scene counts once it runs: until the next step the old one is still shown, and
        // a command after this one would look for nodes in it.
        if (engine::runOnRealClockUntil(
                *director,
                [&] { return gc->currentScene == *want && director->getPendingScene() == nullptr; },
                *limit))
            return {};
        // The scene is read again for the message. It can equal the expected number when the
        // controller had already switched but the new scene was still pending at the limit.
        return fail("expected scene " + std::to_string(*want) + " within " + seconds(*limit) +
                    " s, found scene " + std::to_string(gc->currentScene));
    });

    runner.addCommand("await-state", [director](std::string_view args) -> Result {
        const auto [numberText, limitText] = lastWord(args);
        const auto want = parseInt(numberText);
        const auto limit = parseSeconds(limitText);
        if (!want || !limit)
            return fail("await-state: expected a state number and a limit in seconds, found '" +
                        std::string(args) + "'");
        if (engine::runOnRealClockUntil(
                *director, [&] { return shownState() == *want; }, *limit))
            return {};
        return fail("expected state " + std::to_string(*want) + " within " + seconds(*limit) +
                    " s, found state " + std::to_string(shownState()));
    });

    runner.addCommand("await-visible", [a, director](std::string_view args) -> Result {
        // Only the last word is split off, so a node name may contain blanks, unlike the label
        // name in await-label.
        const auto [name, limitText] = lastWord(args);
        const auto limit = parseSeconds(limitText);
        if (name.empty() || !limit)
            return fail("await-visible: expected a node name and a limit in seconds, found '" +
                        std::string(args) + "'");
        if (engine::runOnRealClockUntil(
                *director, [&] { return a->findNode(name) != nullptr; }, *limit))
            return {};
        return fail("expected '" + std::string(name) + "' to be visible within " + seconds(*limit) +
                    " s");
    });

    // The loading screens cover buttons that are visible beneath them: a bot waits for them
    // to go before it taps.
    runner.addCommand("await-hidden", [a, director](std::string_view args) -> Result {
        const auto [name, limitText] = lastWord(args);
        const auto limit = parseSeconds(limitText);
        if (name.empty() || !limit)
            return fail("await-hidden: expected a node name and a limit in seconds, found '" +
                        std::string(args) + "'");
        // The test is that no visible node is found, so a name that no node bears passes at once.
        // To see a screen come and go, a script awaits it as visible first.
        if (engine::runOnRealClockUntil(
                *director, [&] { return a->findNode(name) == nullptr; }, *limit))
            return {};
        return fail("expected '" + std::string(name) + "' to be hidden within " + seconds(*limit) +
                    " s");
    });

    runner.addCommand("await-label", [a, director](std::string_view args) -> Result {
        const auto [rest, limitText] = lastWord(args);
        const auto limit = parseSeconds(limitText);
        // The name ends at the first blank and the limit is the last word; what lies between is
        // the text. "coins 1 000 5" waits up to 5 seconds for the label "coins" to read "1 000".
        // As rest is already trimmed, something follows the blank, and the text is not empty.
        const std::size_t blank = rest.find_first_of(" \t");
        if (!limit || rest.empty() || blank == std::string_view::npos)
            return fail(
                "await-label: expected a label name, its text and a limit in seconds, "
                "found '" +
                std::string(args) + "'");
        const std::string_view name = rest.substr(0, blank);
        const std::string_view text = trimmed(rest.substr(blank));
        // Declared outside the predicate so that the last reading survives the wait and can be
        // told in the failure. It stays empty when no such label was visible at that reading.
        std::optional<std::string> found;
        if (engine::runOnRealClockUntil(
                *director,
                [&] {
                    found = a->labelText(name);
                    return found && *found == text;
                },
                *limit))
            return {};
        return fail("expected label '" + std::string(name) + "' to read '" + std::string(text) +
                    "' within " + seconds(*limit) + " s, found " +
                    (found ? "'" + *found + "'" : std::string("no such visible label")));
    });

    // Stays on the real clock for a while, as a player who waits for the others.
    runner.addCommand("run", [director](std::string_view args) -> Result {
        const auto limit = parseSeconds(trimmed(args));
        if (!limit)
            return fail("run: expected a number of seconds, found '" + std::string(args) + "'");
        // The predicate never holds, so the limit ends the wait. Here that is the success, and the
        // answer is ignored.
        engine::runOnRealClockUntil(
            *director, [] { return false; }, *limit);
        return {};
    });

    // What the match shows, for comparing the devices of one match afterwards.
    runner.addCommand("record-match", [](std::string_view args) -> Result {
        const std::string file(trimmed(args));
        GamePlay* match = GamePlay::gamePlayObject;
        if (file.empty()) return fail("record-match: expected a file name");
        // Both refusals come before the file is opened, because opening it would empty a record
        // already stored under that name.
        if (match == nullptr) return fail("record-match: no match is shown");
        std::ofstream out(file);
        for (int seat = 0; seat < 4; ++seat) {
            out << "seat " << seat << (match->match.inPlay[seat] ? " in" : " out");
            for (int pos : match->match.positions[seat]) out << ' ' << pos;
            out << '\n';
        }
        out << "winner " << match->winnerSeat << '\n';
        out << "title " << match->resultTitle->getString() << '\n';
        out << "paid " << match->resultWinCoin->getString() << '\n';
        out << "dice " << match->resultDice->getString() << '\n';
        out << "local " << match->localSeat << '\n';
        int computers = 0;  // seats the server's computer players took
        for (const SEngineIO::userInfo& seat : SEngineIO::getInstance()->seatList())
            computers += seat.computerPicture.empty() ? 0 : 1;
        out << "computers " << computers << '\n';
        // A stream that failed to open stays failed and ignores the writes above, so this single
        // test also covers the open.
        if (!out) return fail("record-match: cannot write " + file);
        return {};
    });

    // A device whose move requests are lost on the way: the server's turn clock must move on.
    runner.addCommand("drop-moves", [](std::string_view args) -> Result {
        const auto limit = parseSeconds(trimmed(args));
        if (!limit)
            return fail("drop-moves: expected a number of seconds, found '" + std::string(args) +
                        "'");
        // Only sets a deadline and returns, so the script's next commands run while moves are
        // being dropped. The cast is needed because fractional seconds do not convert implicitly
        // to the clock's whole ticks.
        match::dropMovesUntil(std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(*limit)));
        return {};
    });

    // A lost network: the socket closes without a sign-out, and the match must come back.
    runner.addCommand("drop-connection", [](std::string_view args) -> Result {
        // Stray arguments are refused, so a line meant as "drop-connection 5" fails instead of
        // running without its number.
        if (!trimmed(args).empty())
            return fail("drop-connection: expected nothing after it, found '" + std::string(args) +
                        "'");
        SEngineIO::getInstance()->dropConnection();
        return {};
    });

    // The lines a test hands over once it knows them (which seat each device took, say): waits
    // on the real clock for the file, then runs it as part of this script.
    engine::ScriptRunner* script = &runner;
    runner.addCommand("await-script", [director, script](std::string_view args) -> Result {
        const auto [file, limitText] = lastWord(args);
        const auto limit = parseSeconds(limitText);
        if (file.empty() || !limit)
            return fail("await-script: expected a file name and a limit in seconds, found '" +
                        std::string(args) + "'");
        const std::filesystem::path path{std::string(file)};
        // This overload reports errors through the code instead of throwing. A file that is not
        // there yet just reads as false and is looked for again.
        std::error_code ignored;
        if (!engine::runOnRealClockUntil(
                *director, [&] { return std::filesystem::is_regular_file(path, ignored); }, *limit))
            return fail("expected the script '" + path.string() + "' within " + seconds(*limit) +
                        " s");
        // Read once, as soon as the file exists, so whoever writes it must have it complete by the
        // time it bears this name, for instance by renaming a finished file.
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Runs inside this command on the same runner, so the new lines can use the commands added
        // here, and the outer script goes on only after they end. The limit covers the wait for
        // the file, not the time its lines take.
        const engine::ScriptResult result = script->runText(text);
        if (result) return {};
        const engine::ScriptFailure& failure = result.error();
        // Puts the inner file and line before the message, as in "moves.txt:3: ...", and passes
        // badScript on, so a bad script stays distinct from an expectation that did not hold.
        return engine::fail(engine::CommandFailure(
            path.string() + ":" + std::to_string(failure.line) + ": " + failure.message,
            failure.badScript));
    });

    runner.addCommand("autoplay", [a, director](std::string_view args) -> Result {
        const auto limit = parseSeconds(trimmed(args));
        if (!limit)
            return fail("autoplay: expected a limit in seconds, found '" + std::string(args) + "'");
        // A new player for each command has seen no match yet: it waits for one to appear instead
        // of taking its absence for the end. A match already at its result succeeds at the first
        // look.
        AutoPlayer player(*a);
        if (engine::runOnRealClockUntil(
                *director, [&] { return player.step(); }, *limit))
            return {};
        return fail("expected the match to reach its result within " + seconds(*limit) +
                    " s, found state " + std::to_string(shownState()));
    });
}
