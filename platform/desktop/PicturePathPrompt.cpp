/*
 * Puts up a panel in which the player types a picture's path. show builds a node tree under one
 * root and adds it to the scene; from then on the buttons' callbacks drive it. OK sends the typed
 * text through problemWith and then through the caller's `take`, and the first problem found is
 * shown in the panel. With no problem, or on cancel, the root is removed and the whole panel with
 * it.
 */
#include "platform/desktop/PicturePathPrompt.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/core/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "platform/desktop/RoundedBox.h"

namespace platform {

namespace {

constexpr const char* kFont = "Informal011-Blk-BT-Black.ttf";
constexpr engine::Color4B kShade{0, 0, 0, 170};
constexpr engine::Color4B kPanelColor{40, 40, 40, 240};
constexpr engine::Color4B kFieldColor{255, 255, 255, 255};
constexpr engine::Color4B kTextColor{30, 30, 30, 255};
constexpr engine::Color4B kProblemColor{255, 120, 90, 255};
constexpr engine::Size kPanelSize{640, 420};
constexpr engine::Size kFieldSize{580, 64};
// Long enough for any path a person types; the file system refuses longer ones anyway.
constexpr int kMostPathCharacters = 4096;

bool startsWith(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened or is shorter than
    // `bytes` makes the read fail and counts as no match: a file of 3 bytes cannot pass for a PNG,
    // whose signature has 8.
    std::ifstream file(path, std::ios::binary);
    std::string head(bytes.size(), '\0');
    return file.read(head.data(), static_cast<std::streamsize>(head.size())) && head == bytes;
}

}  // namespace

std::optional<std::string> PicturePathPrompt::problemWith(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return std::string("Type the path of a PNG or JPEG picture");
    // The calls that take an error code report failure through it instead of throwing, so a bad
    // path ends as a message in the panel.
    std::error_code error;
    // status follows links, so a link to a picture is judged by the file it points to.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return "No file at " + path;
    // Asked before the size and the first bytes, which make sense for regular files only; a folder
    // stops here.
    if (!fs::is_regular_file(status)) return "Not a regular file: " + path;
    const std::uintmax_t bytes = fs::file_size(path, error);
    if (error) return "Cannot read " + path;
    // The limit itself is allowed: 2097152 bytes pass, 2097153 do not.
    if (bytes > kMostBytes) return std::string("Larger than 2 MiB: pick a smaller picture");
    // Goes by the content and not by the file's extension. Only the signature is looked at, so a
    // damaged picture can pass here and be refused later by `take`.
    if (!startsWith(path, "\x89PNG\r\n\x1a\n") && !startsWith(path, "\xFF\xD8\xFF"))
        return std::string("Not a PNG or JPEG picture");
    return std::nullopt;
}

engine::Node* PicturePathPrompt::show(engine::Scene& scene, Take take) {
    // One prompt at a time. An older one goes without its `take` being called.
    if (engine::Node* shown = scene.getChildByName(kNodeName)) shown->removeFromParent();
    const auto& director = engine::Director::instance();
    const engine::Size size = director.visibleSize();
    // Relative to the root, which itself sits at the visible origin; adding the origin here as
    // well would shift everything twice.
    const engine::Vec2 centre{size.width / 2, size.height / 2};

    auto root = engine::Node::create();
    root->setContentSize(size);
    root->setPosition(director.visibleOrigin());
    root->addChild(engine::LayerColor::create(kShade, size.width, size.height));
    // Taps meant for the scene under the panel must not reach it.
    auto blocker = engine::TouchListener::create();
    blocker->onBegan = [](engine::Touch&) { return true; };
    blocker->swallow = true;
    root->setTouchListener(std::move(blocker));

    auto panel = RoundedBox::create(kPanelSize, 24, kPanelColor);
    // A box is placed by its lower left corner, hence the half sizes. With a visible size of 1280
    // x 720 the centre is 640, 360 and the panel starts at 320, 150. It reaches 210 above and
    // below the centre, which bounds the offsets used below.
    panel->setPosition(centre.x - kPanelSize.width / 2, centre.y - kPanelSize.height / 2);
    root->addChild(std::move(panel));

    auto title = engine::Label::createWithTTF("Type the path of a picture", kFont, 36);
    title->setPosition(centre.x, centre.y + 150);
    root->addChild(std::move(title), 1);
    auto hint = engine::Label::createWithTTF("a PNG or JPEG file of at most 2 MiB", kFont, 24);
    hint->setPosition(centre.x, centre.y + 105);
    root->addChild(std::move(hint), 1);

    auto fieldBox = RoundedBox::create(kFieldSize, 10, kFieldColor);
    fieldBox->setPosition(centre.x - kFieldSize.width / 2, centre.y + 20 - kFieldSize.height / 2);
    root->addChild(std::move(fieldBox), 1);
    auto field = engine::TextField::create("/home/you/picture.png", kFont, 26,
                                           {kFieldSize.width - 20, kFieldSize.height});
    field->setPosition(centre.x, centre.y + 20);
    field->setTextColor(kTextColor);
    field->setPlaceholderColor({140, 140, 140, 255});
    field->setHorizontalAlignment(engine::HAlign::Left);
    field->setMaxLength(kMostPathCharacters);
    field->setReturnKind(engine::ReturnKind::Done);
    // The child orders stack the parts: panel 0, field box 1, field 2. The returned pointer is
    // kept because `field` has been moved from and the OK button needs the text.
    engine::TextField* fieldNode = root->addChild(std::move(field), 2, std::string(kFieldName));

    auto message = engine::Label::createWithTTF(" ", kFont, 24);
    // Starts out blank; the label is filled when OK finds a problem. The fixed width lets long
    // messages, such as one with a path in it, wrap within the field's width.
    message->setTextColor(kProblemColor);
    message->setDimensions({kFieldSize.width, 0});
    message->setPosition(centre.x, centre.y - 45);
    engine::Label* messageLabel = root->addChild(std::move(message), 1, std::string(kMessageName));

    // Added to the scene before the buttons are made, as their callbacks capture the pointer this
    // returns.
    engine::Node* prompt = scene.addChild(std::move(root), kZOrder, std::string(kNodeName));

    auto ok = engine::Button::create("okayBtn.png");
    ok->setPosition(centre.x + 120, centre.y - 130);
    ok->setPressedOpacity(150);
    // The captured pointers are the prompt and two of its children, so they are good only while
    // the prompt exists. `take` is copied into the callback and can be called again after each
    // refusal.
    ok->setCallback([prompt, fieldNode, messageLabel, take](engine::Button*) {
        const std::string path = fieldNode->getText();
        std::string problem = problemWith(path).value_or("");
        // Asked only once the path has passed the general checks, as the declaration of Take
        // promises.
        if (problem.empty()) problem = take(path);
        if (problem.empty()) {
            prompt->removeFromParent();
            // The message label goes with the prompt, so it must not be written to after the
            // removal.
            return;
        }
        messageLabel->setString(problem);
    });
    prompt->addChild(std::move(ok), 2, std::string(kOkName));

    auto cancel = engine::Button::create("close_button.png");
    cancel->setPosition(centre.x - 120, centre.y - 130);
    cancel->setPressedOpacity(150);
    // Closes without calling `take`, so the caller hears nothing of a cancel.
    cancel->setCallback([prompt](engine::Button*) { prompt->removeFromParent(); });
    prompt->addChild(std::move(cancel), 2, std::string(kCancelName));
    // Lets the player type at once, without tapping the field first.
    fieldNode->focus();
    return prompt;
}

}  // namespace platform
