/*
 * Opens the application offscreen, headless and in a window, and checks what each mode can do
 * without a real display. The fixture clears the display settings and resets the shared Director
 * around each test, because both the environment and the Director belong to the whole process. The
 * window tests choose SDL's offscreen driver before opening, set a scene running and then enter
 * the loop, which returns an exit code. Input is simulated by queueing SDL events before the loop
 * starts.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "RenderTestFolder.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/KeyListener.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Application;
using engine::Director;
using engine::Result;
using engine::RunMode;

// Variables set by one test stay for the next in the same process, so the driver choices are
// cleared along with the display names.
void forgetTheDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

class renderApplication : public ::testing::Test {
  protected:
    void SetUp() override {
        forgetTheDisplay();
        Director::instance().reset();
    }
    // Runs after a failed assertion too, so a half-finished test doesn't leave its window or scene
    // to the next one.
    void TearDown() override {
        app.close();
        Director::instance().reset();
    }
    Application app;
};

TEST_F(renderApplication, OffscreenDrawsWithoutADisplay) {
    const Result<void> opened = app.open(RunMode::Offscreen, 72, 128, "Quadrazo");
    // The error is read only when the assertion fails, which is when there is one.
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "no video driver was needed";
    Director& director = Director::instance();
    ASSERT_NE(director.renderer(), nullptr);
    EXPECT_EQ(director.frameSize(), (engine::Size{72, 128}));

    director.setClearColor({200, 40, 10, 255});
    director.renderFrame();
    // Has to stay in scope until the picture is read back, since its destructor deletes the file.
    RenderTestFolder folder;
    ASSERT_TRUE(director.saveFrame(folder.file("shot.png")));
    auto shot = engine::Texture::fromFile(folder.file("shot.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 72);
    EXPECT_EQ(shot->height(), 128);
    // The first two bytes are the red and green of the top-left pixel, which must match the clear
    // colour after the trip through the PNG.
    const auto* p = static_cast<const std::uint8_t*>(shot->surface()->pixels);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 40);
}

TEST_F(renderApplication, HeadlessKeepsNoPixels) {
    const Result<void> opened = app.open(RunMode::Headless, 720, 1280, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Director::instance().renderFrame();
    RenderTestFolder folder;
    // Rendering a frame is accepted in this mode, but with no pixels to write, saving has to
    // report failure.
    EXPECT_FALSE(Director::instance().saveFrame(folder.file("shot.png")));
}

TEST_F(renderApplication, WindowWithoutADisplayFailsWithOneLine) {
    // Names a driver that needs a display, while SetUp has removed DISPLAY, so opening can't
    // succeed.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const Result<void> opened = app.open(RunMode::Window, 360, 640, "Quadrazo");
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().empty());
    EXPECT_EQ(opened.error().find('\n'), std::string::npos) << opened.error();
    // After a failed open the loop must return at once with a failure code and not wait for
    // events.
    EXPECT_EQ(app.runWindowLoop(), 1) << "nothing to run";
}

TEST_F(renderApplication, BadFrameSizesAreRefused) {
    const Result<void> opened = app.open(RunMode::Offscreen, 0, 128, "Quadrazo");
    ASSERT_FALSE(opened);
    // The message must quote the refused size. A width of 0 is enough for refusal, even with a
    // valid height.
    EXPECT_NE(opened.error().find("0x128"), std::string::npos) << opened.error();
}

void push(Uint32 type, int x = 0, int y = 0, SDL_Keycode key = SDLK_UNKNOWN) {
    // Zeroed first, so the fields not set below hold no garbage. An event such as SDL_QUIT needs
    // nothing but its type.
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    } else if (type == SDL_KEYUP) {
        event.key.keysym.sym = key;
    }
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&event);
}

// SDL's own offscreen video driver stands in for a display, so the window loop really runs.
// Its software renderer keeps the GPU drivers (and their own leaks) out of the test.
void useTheOffscreenVideoDriver() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

TEST_F(renderApplication, WindowLoopHandsMouseAndKeysToTheScene) {
    useTheOffscreenVideoDriver();
    if (const Result<void> opened = app.open(RunMode::Window, 72, 128, "Quadrazo"); !opened) {
        // An SDL built without this driver can't run the test, which is skipped and not counted as
        // a failure.
        GTEST_SKIP() << "no offscreen video driver: " << opened.error();
    }
    std::vector<engine::Vec2> began;
    std::vector<engine::Vec2> ended;
    std::vector<engine::KeyCode> keys;
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto touches = engine::TouchListener::create();
    touches->onBegan = [&](engine::Touch& t) {
        began.push_back(t.getLocation());
        return true;
    };
    touches->onEnded = [&](engine::Touch& t) { ended.push_back(t.getLocation()); };
    layer->setTouchListener(std::move(touches));
    auto keyListener = engine::KeyListener::create();
    keyListener->onKeyReleased = [&](engine::KeyCode key) { keys.push_back(key); };
    layer->setKeyListener(std::move(keyListener));
    scene->addChild(std::move(layer));
    Director::instance().runWithScene(std::move(scene));

    push(SDL_MOUSEBUTTONDOWN, 36, 32);  // a quarter of the way down the 72 x 128 window
    push(SDL_MOUSEBUTTONUP, 18, 96);
    // Escape and the Android back key both arrive as Back, Backspace keeps its own code, and the
    // letter is not passed on: four releases, three entries.
    push(SDL_KEYUP, 0, 0, SDLK_ESCAPE);
    push(SDL_KEYUP, 0, 0, SDLK_AC_BACK);
    push(SDL_KEYUP, 0, 0, SDLK_BACKSPACE);
    push(SDL_KEYUP, 0, 0, SDLK_a);
    // Queued last, so the loop handles the input first and then ends; without it the call wouldn't
    // return.
    push(SDL_QUIT);
    EXPECT_EQ(app.runWindowLoop(), 0);

    ASSERT_EQ(began.size(), 1u);
    // 72 pixels span 720 design units, a factor of 10, and y is flipped: (36, 32) becomes (360,
    // (128 - 32) * 10). Likewise (18, 96) becomes (180, 320).
    EXPECT_EQ(began[0], (engine::Vec2{360, 960})) << "window pixels to design units, y up";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], (engine::Vec2{180, 320}));
    using engine::KeyCode;
    EXPECT_EQ(keys, (std::vector{KeyCode::Back, KeyCode::Back, KeyCode::Backspace}));
}

TEST_F(renderApplication, WindowLoopStopsWhenTheDirectorEnds) {
    useTheOffscreenVideoDriver();
    if (const Result<void> opened = app.open(RunMode::Window, 72, 128, "Quadrazo"); !opened) {
        GTEST_SKIP() << "no offscreen video driver: " << opened.error();
    }
    auto scene = engine::Scene::create();
    // No quit event is queued here, so this timer is what ends the loop, and it comes due only if
    // the loop itself advances the director's clock.
    scene->scheduleOnce(
        "leave", [](float) { Director::instance().end(); }, 0.05);
    Director::instance().runWithScene(std::move(scene));
    EXPECT_EQ(app.runWindowLoop(), 0);
    EXPECT_GE(Director::instance().now(), 0.05) << "real time drove the clock";
}

}  // namespace
