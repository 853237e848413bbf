/*
 * Checks how the picture is fitted into a window of another shape, which sizes the window opens
 * with and may shrink to, and how window events reach the game. The first tests only compute sizes
 * and positions, one reads back the pixels of an offscreen frame, and the rest open a window on
 * SDL's offscreen driver. Most of those hand events straight to dispatchWindowEvent, while the
 * minimise test queues them and runs the real loop. All the tests that touch the Director share
 * its one instance, so they put its state back. The Application is closed before the Director is
 * reset.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "RenderTestFolder.h"
#include "engine/app/Application.h"
#include "engine/app/WindowInput.h"
#include "engine/app/WindowSize.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/input/TouchListener.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

namespace {

using engine::Application;
using engine::Director;
using engine::Rect;
using engine::RunMode;
using engine::Size;
using engine::Vec2;

// --- The fit of a resized window ---------------------------------------------------------

struct LetterboxCase {
    // Also becomes the end of the test's name, so it must be unique in its list and hold only
    // letters, digits and underscores.
    const char* name;
    Size window;
    Rect picture;  // window pixels, origin top left
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure, where it
// would otherwise dump the struct's bytes.
void PrintTo(const LetterboxCase& c, std::ostream* out) { *out << c.name; }

class WindowLetterbox : public ::testing::TestWithParam<LetterboxCase> {
  protected:
    // Frame and design size have the same 9:16 shape, so a case's window size alone decides where
    // the bars go.
    void SetUp() override {
        director.setFrameSize(720, 1280);
        director.setDesignSize(720, 1280, engine::FitPolicy::FixedWidth);
        director.setWindowSize(GetParam().window.width, GetParam().window.height);
    }
    // The Director outlives the test, so the case's window size must not stay behind for the next
    // one.
    void TearDown() override { director.setWindowSize(0, 0); }
    Director& director = Director::instance();
};

TEST_P(WindowLetterbox, KeepsTheShapeCentredAndMapsTheMouseThroughTheSameFit) {
    const Rect picture = director.pictureRect();
    const Rect want = GetParam().picture;
    EXPECT_NEAR(picture.x, want.x, 0.01);
    EXPECT_NEAR(picture.y, want.y, 0.01);
    EXPECT_NEAR(picture.width, want.width, 0.01);
    EXPECT_NEAR(picture.height, want.height, 0.01);
    EXPECT_EQ(director.visibleSize(), (Size{720, 1280})) << "the scenes' area never changes";

    // Window points count y downwards and design points count it upwards, so the picture's top
    // left corner must map to y = 1280 and its bottom right corner to y = 0.
    const Vec2 topLeft = director.frameToDesign({want.x, want.y});
    EXPECT_NEAR(topLeft.x, 0, 0.05);
    EXPECT_NEAR(topLeft.y, 1280, 0.05);
    const Vec2 bottomRight = director.frameToDesign({want.x + want.width, want.y + want.height});
    EXPECT_NEAR(bottomRight.x, 720, 0.05);
    EXPECT_NEAR(bottomRight.y, 0, 0.05);
    // The picture is centred, so the middle of the window is the middle of the design area
    // whatever the bars are.
    const Vec2 centre =
        director.frameToDesign({GetParam().window.width / 2, GetParam().window.height / 2});
    EXPECT_NEAR(centre.x, 360, 0.05);
    EXPECT_NEAR(centre.y, 640, 0.05);
}

// Landscape: a height of 720 allows a width of 720 * 9 / 16 = 405, and the remaining 875 pixels
// are split into bars of 437.5. Tall: the width fits as it is, and 2000 - 1280 leaves 360 above
// and below.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowLetterbox,
    ::testing::Values(LetterboxCase{"SameShapeLarger", {1080, 1920}, {0, 0, 1080, 1920}},
                      LetterboxCase{"Landscape", {1280, 720}, {437.5f, 0, 405, 720}},
                      LetterboxCase{"Square", {1000, 1000}, {218.75f, 0, 562.5f, 1000}},
                      LetterboxCase{"Tall", {720, 2000}, {0, 360, 720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The window's first size ------------------------------------------------------------

struct ScreenCase {
    const char* name;
    Size wanted;
    Size usable;
    Size window;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class WindowSizeForScreen : public ::testing::TestWithParam<ScreenCase> {};

// Compared exactly, so the function has to return whole pixels and not a fraction.
TEST_P(WindowSizeForScreen, FitsTheScreenInTheSameShape) {
    EXPECT_EQ(engine::windowSizeForScreen(GetParam().wanted, GetParam().usable), GetParam().window);
}

// FullHd and Laptop are limited by height, and the window stays 48 pixels below the usable height:
// 1040 gives 992, and 992 * 9 / 16 = 558. NarrowPortraitScreen is limited by width and uses all
// 600, with 1066.67 cut to 1066. A usable size of zero leaves the wanted size alone.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowSizeForScreen,
    ::testing::Values(ScreenCase{"RoomEnough", {720, 1280}, {2560, 1560}, {720, 1280}},
                      ScreenCase{"FullHd", {720, 1280}, {1920, 1040}, {558, 992}},
                      ScreenCase{"Laptop", {720, 1280}, {1366, 740}, {389, 692}},
                      ScreenCase{"NarrowPortraitScreen", {720, 1280}, {600, 2000}, {600, 1066}},
                      ScreenCase{"UnknownScreen", {720, 1280}, {0, 0}, {720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LeastCase {
    const char* name;
    Size window;
    Size least;
};

void PrintTo(const LeastCase& c, std::ostream* out) { *out << c.name; }

class WindowMinimumSize : public ::testing::TestWithParam<LeastCase> {};

TEST_P(WindowMinimumSize, StaysReadableButNeverAboveTheOpeningSize) {
    EXPECT_EQ(engine::windowMinimumSize(GetParam().window), GetParam().least);
}

// An opening size of at least 360 x 640 gives that minimum, even for a landscape window.
// TinyScreen opens smaller than that, so its own size is the minimum; a larger one would forbid
// the size it opened with.
INSTANTIATE_TEST_SUITE_P(Windows, WindowMinimumSize,
                         ::testing::Values(LeastCase{"FullSize", {720, 1280}, {360, 640}},
                                           LeastCase{"Laptop", {389, 692}, {360, 640}},
                                           LeastCase{"TinyScreen", {200, 356}, {200, 356}},
                                           LeastCase{"Landscape", {1280, 720}, {360, 640}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Drawing into a letterboxed frame ---------------------------------------------------

TEST(WindowPicture, BarsStayTheClearColourWhateverTheSceneDrawsBeyondItsArea) {
    Director& director = Director::instance();
    director.reset();
    Application app;
    const engine::Result<void> opened = app.open(RunMode::Offscreen, 200, 100, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    // A portrait picture in a landscape window: bars left and right.
    director.setFrameSize(72, 128);
    director.setDesignSize(720, 1280, engine::FitPolicy::FixedWidth);
    director.setWindowSize(200, 100);
    auto scene = engine::Scene::create();
    // Placed at -2000, the layer runs to 2000 both ways. At 100 / 1280 pixels per unit a bar is
    // about 920 units wide, so without clipping the red would cover both bars.
    auto red = engine::LayerColor::create({220, 20, 20, 255}, 4000, 4000);
    red->setPosition(-2000, -2000);
    scene->addChild(std::move(red));
    director.runWithScene(std::move(scene));
    director.renderFrame();

    // Reading pixels back is done through the SDL renderer's own type, so the Director's renderer
    // is cast to it first.
    auto* renderer = dynamic_cast<engine::SdlRenderer*>(director.renderer());
    ASSERT_NE(renderer, nullptr);
    const auto image = renderer->readPixels();
    ASSERT_TRUE(image.has_value());
    // Red alone tells the two apart: the layer has 220 and the bars have 0.
    auto red_at = [&](int x, int y) { return int(image->at(x, y).r); };
    // The picture is 56 x 100 pixels from x = 72 to x = 128.
    EXPECT_EQ(red_at(10, 50), 0) << "left bar";
    EXPECT_EQ(red_at(60, 10), 0) << "left bar, near the picture";
    EXPECT_EQ(red_at(100, 50), 220) << "picture";
    EXPECT_EQ(red_at(74, 2), 220) << "picture, top left corner";
    EXPECT_EQ(red_at(140, 90), 0) << "right bar";
    app.close();
    director.reset();
}

// --- A real window on SDL's offscreen video driver --------------------------------------

void useTheOffscreenVideoDriver() {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// Everything not set stays zero, including the window id and the event's two data values.
SDL_Event windowEvent(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

// SDL_Event is a union, and motion and button keep their coordinates in different members, so the
// point must go into the one that belongs to the type.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// Positive notches turn the wheel away from the player. The whole and the precise amount are both
// filled in, so they agree whichever one is read, and the pointer's place travels in the event
// itself.
SDL_Event wheel(int x, int y, int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.preciseY = float(notches);
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

// Modifiers and the repeat flag stay zero, which means a plain first press. Tests that need more
// set them on the result.
SDL_Event key(Uint32 type, SDL_Keycode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    return event;
}

// Opens a 72 x 128 window for a 720 x 1280 design, so one window pixel is ten design units: window
// point (36, 64) is design point (360, 640). The tests' mouse positions rely on this.
class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the window is opened, because SDL reads these variables when its video
        // part and renderer start.
        useTheOffscreenVideoDriver();
        director.reset();
        // The minimise test compares the whole history, so sounds asked for by earlier tests must
        // not be in it.
        director.audio().clearHistory();
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does.
        if (const engine::Result<void> opened = app.open(RunMode::Window, 72, 128, "Quadrazo");
            !opened)
            GTEST_SKIP() << "no offscreen video driver: " << opened.error();
        director.setDesignSize(720, 1280, engine::FitPolicy::FixedWidth);
    }
    void TearDown() override {
        app.close();
        director.reset();
    }

    // Goes past SDL's event queue, so the effect is there when the call returns. The result is
    // false when the event ends the game.
    bool send(const SDL_Event& event) {
        return engine::dispatchWindowEvent(event, app.window(), director, *app.windowState());
    }
    // No loop is running to fetch the event SDL queues for the new size, so one is sent by hand.
    // It carries no width or height, so the size has to be read from the window.
    void resizeTo(int w, int h) {
        SDL_SetWindowSize(app.window(), w, h);
        send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    }

    Director& director = Director::instance();
    Application app;
};

TEST_F(DesktopWindow, AResizeRefitsAtOnceAndTheBarsTakeNoTouches) {
    std::vector<Vec2> began;
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto touches = engine::TouchListener::create();
    touches->onBegan = [&](engine::Touch& t) {
        began.push_back(t.getLocation());
        return true;
    };
    layer->setTouchListener(std::move(touches));
    scene->addChild(std::move(layer));
    director.runWithScene(std::move(scene));

    resizeTo(256, 128);  // twice as wide as tall: bars of 92 pixels each side
    EXPECT_EQ(director.windowSize(), (Size{256, 128}));
    EXPECT_EQ(director.visibleSize(), (Size{720, 1280}));
    // The picture is 72 pixels wide between x = 92 and x = 164. The press at 128 hits its centre,
    // and the one at 20 lies in the left bar.
    send(mouse(SDL_MOUSEBUTTONDOWN, 128, 64));
    send(mouse(SDL_MOUSEBUTTONUP, 128, 64));
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 64));
    send(mouse(SDL_MOUSEBUTTONUP, 20, 64));
    // Stops the test when it fails, since the next lines read the first entry.
    ASSERT_EQ(began.size(), 1u) << "the press on the bar is ignored";
    EXPECT_NEAR(began[0].x, 360, 0.5);
    EXPECT_NEAR(began[0].y, 640, 0.5);
}

TEST_F(DesktopWindow, TheClickThatFocusesTheWindowAlsoPresses) {
    // Without this hint SDL swallows the click that brings the window to the front, and the game
    // would see no press.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
    int taps = 0;
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto touches = engine::TouchListener::create();
    touches->onBegan = [](engine::Touch&) { return true; };
    // Counted on release, so a press that is dropped, or cancelled by the focus events in between,
    // leaves the count at 0.
    touches->onEnded = [&](engine::Touch&) { ++taps; };
    layer->setTouchListener(std::move(touches));
    scene->addChild(std::move(layer));
    director.runWithScene(std::move(scene));

    // The order a window manager may send them in when the click lands on another window's turn.
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(mouse(SDL_MOUSEBUTTONDOWN, 36, 64));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    send(windowEvent(SDL_WINDOWEVENT_TAKE_FOCUS));
    send(mouse(SDL_MOUSEBUTTONUP, 36, 64));
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopWindow, CannotBeShrunkBelowAReadableSize) {
    // The fixture's window is smaller than the readable minimum and so is its own least size. A
    // full-sized one is needed to see the limit at work.
    app.close();
    ASSERT_TRUE(app.open(RunMode::Window, 720, 1280, "Quadrazo"));
    int w = 0;
    int h = 0;
    // The window may have opened smaller than asked to fit the screen, so the expected minimum is
    // worked out from its actual size.
    SDL_GetWindowSize(app.window(), &w, &h);
    const Size least = engine::windowMinimumSize({float(w), float(h)});
    // Smaller than the minimum both ways, so each side must be stopped by the limit set on the
    // window.
    SDL_SetWindowSize(app.window(), 150, 160);
    SDL_GetWindowSize(app.window(), &w, &h);
    EXPECT_EQ(w, int(least.width));
    EXPECT_EQ(h, int(least.height));
    EXPECT_GE(h, 356) << "every label still a few pixels high";
}

TEST_F(DesktopWindow, CtrlASelectsAndCtrlVPastesTheClipboardIntoTheFocusedField) {
    auto scene = engine::Scene::create();
    // The scene takes ownership and addChild hands back a plain pointer, which is good while the
    // scene lives. Only the field's text is checked, so the font need not exist.
    engine::TextField* field =
        scene->addChild(engine::TextField::create("Name", "no-such-font.ttf", 30, {300, 50}));
    director.runWithScene(std::move(scene));
    field->setText("Guest1234");
    ASSERT_EQ(SDL_SetClipboardText("Ravi"), 0) << SDL_GetError();

    // One shortcut uses the left Ctrl key and the other the right, so both have to be recognised.
    SDL_Event ctrlA = key(SDL_KEYDOWN, SDLK_a);
    ctrlA.key.keysym.mod = KMOD_LCTRL;
    SDL_Event ctrlV = key(SDL_KEYDOWN, SDLK_v);
    ctrlV.key.keysym.mod = KMOD_RCTRL;
    send(ctrlV);
    EXPECT_EQ(field->getText(), "Guest1234") << "no field has the focus";

    field->focus();
    send(ctrlA);
    EXPECT_TRUE(field->hasSelection());
    // The whole text is selected, so the paste replaces it. The paste after it finds no selection
    // and adds to the end, giving the name twice.
    send(ctrlV);
    EXPECT_EQ(field->getText(), "Ravi");
    SDL_Event shiftInsert = key(SDL_KEYDOWN, SDLK_INSERT);
    shiftInsert.key.keysym.mod = KMOD_LSHIFT;
    send(shiftInsert);
    EXPECT_EQ(field->getText(), "RaviRavi");
}

TEST_F(DesktopWindow, F11TogglesFullScreen) {
    auto fullScreen = [&] {
        // The desktop kind of full screen contains this bit too, so the check holds for either
        // kind.
        return (SDL_GetWindowFlags(app.window()) & SDL_WINDOW_FULLSCREEN) != 0;
    };
    ASSERT_FALSE(fullScreen());
    send(key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_TRUE(fullScreen());
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_F11);
    // Marks a key press that comes from holding the key down. If it were handled like a first
    // press, it would switch full screen off again.
    repeat.key.repeat = 1;
    send(repeat);
    EXPECT_TRUE(fullScreen()) << "holding the key does not flicker";
    send(key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_FALSE(fullScreen());
}

TEST_F(DesktopWindow, TheCloseButtonEndsTheGameWithTheSettingsOnDisk) {
    RenderTestFolder folder;
    // Puts the settings database into the test's own folder, so that the player's real settings
    // are not touched.
    director.files().setWritablePath(folder.path().string());
    director.settings().setString("isBGMEnable", "false");
    const std::string database = director.settings().databasePath();

    // Both ways of ending are tried: the window's close button and a quit on its own. The braces
    // fill the union's first member, its type.
    for (const SDL_Event& close : {windowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}}) {
        // Clears the ended state, or the second pass would find the game already ended by the
        // first.
        director.reset();
        EXPECT_FALSE(send(close));
        EXPECT_TRUE(director.hasEnded()) << "as the exit question's Yes does";
    }
    const engine::SettingsStore reopened(database);
    // The fallback is the opposite value, so "false" can only have been read from the file by this
    // second store.
    EXPECT_EQ(reopened.getString("isBGMEnable", "true"), "false");
}

TEST_F(DesktopWindow, ASceneThatAsksFirstKeepsTheGameRunningThroughTheCloseAndItsQuit) {
    int asked = 0;
    // Returns true, keeping the game open, on the first call only. If the quit that follows asked
    // again, the handler would return false and the game would end, so the count must stay at 1.
    director.setCloseHandler([&] { return ++asked == 1; });
    EXPECT_TRUE(send(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(send(SDL_Event{SDL_QUIT})) << "the quit SDL sends after the close";
    EXPECT_FALSE(director.hasEnded());
    EXPECT_EQ(asked, 1);
    // A quit on its own (a signal) is no close and ends the game.
    EXPECT_FALSE(send(SDL_Event{SDL_QUIT}));
    EXPECT_TRUE(director.hasEnded());
    // Starts again from a running game, since the quit above has ended this one.
    director.reset();
    // A handler that lets the close through.
    director.setCloseHandler([] { return false; });
    EXPECT_FALSE(send(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(director.hasEnded());
}

// Counts the frames that draw it.
class DrawCounter : public engine::Node {
  public:
    // Keeps a reference to the test's own counter, which must still exist whenever the node is
    // drawn.
    explicit DrawCounter(int& draws) : draws_(draws) {}

  protected:
    void draw(engine::Renderer&, const engine::AffineTransform&, engine::Color4B) override {
        ++draws_;
    }

  private:
    int& draws_;
};

TEST_F(DesktopWindow, MinimisedItPausesTheSoundsAndDrawsNothing) {
    int draws = 0;
    // Stays at -1 if the restore callback never runs, so the check for 0 below cannot pass by
    // accident.
    int drawsWhileMinimised = -1;
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<DrawCounter>(draws));
    // The scene's timers have to go on while the window is minimised, or this would never run. It
    // notes the draws so far before it queues the restore.
    scene->scheduleOnce(
        "restore",
        [&](float) {
            drawsWhileMinimised = draws;
            SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
            SDL_PushEvent(&restored);
        },
        0.1);
    // Ends the loop later than the restore at 0.1 seconds, which leaves time for frames to be
    // drawn in between.
    scene->scheduleOnce(
        "leave", [](float) { Director::instance().end(); }, 0.25);
    director.runWithScene(std::move(scene));
    SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimised);
    // SDL copies the event into its queue, so the same one can be pushed twice. The second must
    // not cause a second pause.
    SDL_PushEvent(&minimised);

    EXPECT_EQ(app.runWindowLoop(), 0);
    EXPECT_EQ(drawsWhileMinimised, 0);
    EXPECT_GT(draws, 0) << "drawing again once restored";
    EXPECT_EQ(director.audio().history(), (std::vector<std::string>{"pause", "resume"}))
        << "one pause and one resume, however many events";
}

TEST_F(DesktopWindow, TheWheelScrollsTheViewUnderThePointer) {
    auto scene = engine::Scene::create();
    auto view = engine::ScrollView::create({720, 640});  // the lower half of the picture
    // The content is 1600 high in a view of 640, so it can scroll by 960.
    view->setInnerContainerSize({720, 1600});
    engine::ScrollView* list = view.get();
    scene->addChild(std::move(view));
    director.runWithScene(std::move(scene));
    list->jumpToTop();
    const float top = list->getInnerContainerPosition().y;

    // Window y = 100 is design y = (128 - 100) * 10 = 280, inside the view's 640. One notch moves
    // the content by 60.
    send(wheel(36, 100, -1));  // over the view (window y 100 of 128 is low in the picture)
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 60)
        << "towards the player: further down";
    send(wheel(36, 100, 1));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top);
    send(wheel(36, 100, 1));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top) << "no farther than the top";
    // Window y = 20 is design y = 1080, above the view, so the notch must not move it.
    send(wheel(36, 20, -1));  // above the view
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top);
    // 40 notches of 60 make 2400, well past the 960 there is to scroll, so the position must stop
    // at 0.
    for (int i = 0; i < 40; ++i) send(wheel(36, 100, -1));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0) << "no farther than the bottom";
}

TEST_F(DesktopWindow, ThePointerShowsAHandOverButtonsThatATapWouldPress) {
    RenderTestFolder folder;
    folder.writePng("button.png", 4, 4, std::vector<engine::Color4B>(16, {255, 255, 255, 255}));
    auto scene = engine::Scene::create();
    auto enabled = engine::Button::create(folder.file("button.png"), "", "");
    // Centred on (180, 640), the button covers x from 80 to 280 and y from 540 to 740. Window
    // point (18, 64) is its centre, and (54, 64) is the centre of the disabled one.
    enabled->setContentSize({200, 200});
    enabled->setPosition(180, 640);  // the left half of the picture, anchored at its centre
    auto disabled = engine::Button::create(folder.file("button.png"), "", "");
    disabled->setContentSize({200, 200});
    disabled->setPosition(540, 640);
    disabled->setEnabled(false);
    scene->addChild(std::move(enabled));
    scene->addChild(std::move(disabled));
    director.runWithScene(std::move(scene));

    // A reference to the window's live state, so each check sees what the last event did.
    const engine::WindowState& state = *app.windowState();
    send(mouse(SDL_MOUSEMOTION, 18, 64));
    EXPECT_TRUE(state.showsHand());
    send(mouse(SDL_MOUSEMOTION, 54, 64));
    EXPECT_FALSE(state.showsHand()) << "a disabled button";
    // Goes back over the enabled button first, so that the hand is showing and the move to empty
    // picture has to take it away.
    send(mouse(SDL_MOUSEMOTION, 18, 64));
    send(mouse(SDL_MOUSEMOTION, 18, 5));
    EXPECT_FALSE(state.showsHand()) << "empty picture";
}

}  // namespace
