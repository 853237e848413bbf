/*
 * Builds the table that pairs each content file name with a kind and a function that makes the
 * file's picture, sound or bytes. No maker runs while the table is being filled; the entries hold
 * lambdas, and the work is done when a caller invokes one. The table is made on the first call to
 * manifest() and then stays fixed, so findAsset can hand out plain pointers into it. The sprite
 * sheets sit in the same table but depend on it: their makers look up each frame by name and run
 * that frame's own maker. This works only because those lookups happen after the table is
 * complete, and because the names in spriteSheets() are spelt exactly as in buildManifest().
 */
#include "tools/artgen/Manifest.h"

#include <cstdio>
#include <utility>

#include "rules/BoardGeometry.h"
#include "tools/artgen/AvatarArt.h"
#include "tools/artgen/BackgroundArt.h"
#include "tools/artgen/BoardArt.h"
#include "tools/artgen/ButtonArt.h"
#include "tools/artgen/CoinArt.h"
#include "tools/artgen/DiceArt.h"
#include "tools/artgen/FlagArt.h"
#include "tools/artgen/FontFiles.h"
#include "tools/artgen/LobbyArt.h"
#include "tools/artgen/Music.h"
#include "tools/artgen/PanelArt.h"
#include "tools/artgen/SoundEffects.h"
#include "tools/artgen/SpriteSheet.h"
#include "tools/artgen/Style.h"
#include "tools/artgen/TitleArt.h"
#include "tools/artgen/TokenArt.h"

namespace artgen {
namespace {

using namespace palette;
using style::textButton;
using style::titleRibbon;
using style::words;

// The format must hold exactly one int conversion, because it goes to snprintf unchecked. For
// example, "room%d.png" with 3 gives "room3.png".
std::string numbered(const char* format, int n) {
    char name[64];
    // The size limit makes snprintf cut a long result to 63 characters plus the terminator instead
    // of writing past the buffer. A cut name would no longer match the name the scenes ask for, so
    // keep formats short.
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Draws the frames afresh through their own makers, so a sheet shows the same art as the separate
// files and a change to a picture needs no second edit here. It calls findAsset, and through it
// manifest(), so it may run only once the manifest is complete. Calling it from buildManifest()
// itself, rather than inside a maker, would re-enter the initialisation of the manifest's static,
// which is undefined behaviour.
PackedSheet buildSheet(const SheetContents& sheet) {
    std::vector<SheetFrame> frames;
    // Frames reach packSheet in the order the sheet lists them.
    for (const std::string& name : sheet.frames) {
        const Asset* asset = findAsset(name);
        // A name with no asset is passed over, so a misspelt or renamed frame shows up only as an
        // entry absent from the sheet, with no error reported.
        if (!asset) continue;
        // The maker returns a new Product by value, so its canvas belongs to this loop turn and
        // can be moved into the frame rather than copied.
        Product made = asset->make();
        // get_if gives null when the product is a sound or bytes, so an asset that is not a
        // picture is left out too.
        if (auto* picture = std::get_if<Canvas>(&made))
            frames.push_back({name, std::move(*picture)});
    }
    // The picture's file name goes along as the texture name, and must be the name the atlas is
    // saved under in the manifest.
    return packSheet(sheet.picture, std::move(frames));
}

// Each entry wraps its drawing call in a lambda, whose result turns into the matching Product
// alternative: a Canvas, a Sound or a string. The kind is written by hand beside it and nothing
// here compares the two, so change both together. Fixed names come first as literals; the
// numbered, per-seat, flag and sheet entries are appended by the loops below.
std::vector<Asset> buildManifest() {
    using K = AssetKind;
    // Sizes are pixels at the 720 x 1280 design size (one unit, one pixel). Not here, because
    // they live in the writable folder or on the server: "guest_profile.png" (the player's own
    // photo), "moreGames%d.png" (downloaded icons) and the "/images/" photos. Country flags go
    // into "flage/", which the scenes put on their search path.
    std::vector<Asset> a = {
        // The match: board, furniture around it and its overlays.
        {"table.png", K::Png, [] { return drawBoard(); }},
        {"gameBg.jpg", K::Jpeg, [] { return drawMenuBackground(); }},
        {"ingame_bg.jpg", K::Jpeg, [] { return drawMatchBackground(); }},
        {"whiteDot.png", K::Png, [] { return drawHintRing(); }},
        {"handImg.png", K::Png, [] { return drawPointingHand(); }},
        {"userBox_highlight.png", K::Png, [] { return drawTurnHighlight(); }},
        {"round_shadow.png", K::Png, [] { return drawTimerRing(); }},
        {"avtar_box.png", K::Png, [] { return drawDefaultAvatar(); }},
        {"whitePanelLeftImg.png", K::Png, [] { return drawWhitePanel(); }},
        {"msg_panel.png", K::Png, [] { return drawSpeechBubble(); }},
        {"Home_Button1.png", K::Png, [] { return drawIconButton(120, Icon::Home, kOrange); }},
        {"msg_icon.png", K::Png, [] { return drawIconButton(120, Icon::Chat, kPurple); }},
        {"produceName.png", K::Png, [] { return words(360, 44, "A QUADRAZO TEAM GAME", 24); }},
        {"default_Flag.png", K::Png, [] { return drawDefaultFlag(); }},
        {"gameTitle.png", K::Png, [] { return drawGameTitle(); }},
        {"waitingScreenTxt.png", K::Png,
         [] { return words(520, 64, "WAITING FOR PLAYERS...", 40); }},
        {"waitingScreenTxt2.png", K::Png,
         [] { return words(560, 64, "WAITING FOR FRIENDS TO JOIN...", 36); }},
        {"waitingWorldwideTxt.png", K::Png,
         [] { return words(560, 64, "FINDING PLAYERS WORLDWIDE...", 36); }},
        {"VS.png", K::Png, [] { return drawVersus(); }},
        {"VSGlow.png", K::Png, [] { return drawVersusGlow(); }},
        {"waitingNameBg.png", K::Png, [] { return drawFieldFrame(190, 48); }},
        {"Play_button.png", K::Png, [] { return textButton(260, 100, "PLAY", kGreen); }},
        {"share_button.png", K::Png, [] { return drawIconButton(120, Icon::Share, kBlue); }},
        {"codePanel.png", K::Png, [] { return drawCodePanel(); }},
        {"ratebg.png", K::Png, [] { return drawPanel(580, 580); }},
        {"yes_button.png", K::Png, [] { return textButton(200, 90, "YES", kGreen); }},
        {"no_button.png", K::Png, [] { return textButton(200, 90, "NO", kRed); }},
        {"boxBg.png", K::Png, [] { return drawPanel(600, 760); }},
        {"reply.png", K::Png, [] { return drawIconButton(120, Icon::Replay, kGreen); }},
        {"close_button.png", K::Png, [] { return drawIconButton(76, Icon::Close, kRed); }},
        {"blank.png", K::Png, [] { return drawWell(200, 130, 18, 0.4); }},
        {"message_btn.png", K::Png, [] { return drawIconButton(90, Icon::Send, kGreen); }},
        {"single_coin.png", K::Png, [] { return drawCoin(60); }},
        {"Loading-text.png", K::Png, [] { return words(240, 70, "LOADING", 48); }},
        {"loadingDot.png", K::Png, [] { return drawGlowDot(18); }},
        // Chat.
        {"chattingTitle.png", K::Png, [] { return titleRibbon(400, 100, "CHAT"); }},
        {"ADD_NEW_PDM_BTN.png", K::Png, [] { return drawAddMessageButton(); }},
        {"ADD_NEW_PDM_BTN1.png", K::Png, [] { return drawWell(300, 126, 22, 0.45); }},
        {"profile_name_penal.png", K::Png, [] { return drawFieldFrame(400, 84); }},
        {"player_name_box1.png", K::Png, [] { return drawWell(200, 64, 18, 0.4); }},
        {"player_name_box.png", K::Png, [] { return drawFieldFrame(212, 76); }},
        // Splash and start menu.
        {"gameTable.png", K::Png, [] { return drawSplashBoard(); }},
        {"splashTxt.png", K::Png, [] { return words(480, 60, "LET'S PLAY LUDO!", 40); }},
        {"friendsLbl.png", K::Png, [] { return drawModeTile(Icon::Users, "FRIENDS", kOrange); }},
        {"worldwideLbl.png", K::Png, [] { return drawModeTile(Icon::Globe, "WORLDWIDE", kBlue); }},
        {"computerLbl.png", K::Png,
         [] { return drawModeTile(Icon::Computer, "COMPUTER", kGreen); }},
        {"localLbl.png", K::Png, [] { return drawModeTile(Icon::Phone, "LOCAL", kPurple); }},
        {"like_button.png", K::Png, [] { return drawIconButton(120, Icon::ThumbsUp, kBlue); }},
        {"settingBtn.png", K::Png, [] { return drawIconButton(120, Icon::Gear, kPurple); }},
        {"moreGamesBg.png", K::Png, [] { return drawMoreGamesStrip(); }},
        // The back arrow sits left of the strip and the forward arrow right of it.
        {"moreGamesRight.png", K::Png, [] { return drawArrowButton(true); }},
        {"moreGamesLeft.png", K::Png, [] { return drawArrowButton(false); }},
        {"defaultMoreGames.jpg", K::Jpeg, [] { return drawMoreGamesPlaceholder(); }},
        {"rate_text.png", K::Png, [] { return drawRatePrompt(); }},
        {"confirmTxt.png", K::Png,
         [] { return words(460, 130, "DO YOU WANT TO\nEXIT THE GAME?", 42); }},
        {"ExitGameTitle.png", K::Png, [] { return titleRibbon(400, 100, "EXIT GAME"); }},
        {"settingTitle.png", K::Png, [] { return titleRibbon(400, 100, "SETTINGS"); }},
        {"sound_icon1.png", K::Png, [] { return drawIconButton(120, Icon::SpeakerOn, kGreen); }},
        {"sound_icon2.png", K::Png, [] { return drawIconButton(120, Icon::SpeakerOff, kRed); }},
        {"about_button.png", K::Png,
         [] { return drawIconTextButton(200, 84, Icon::Info, "ABOUT", kOrange); }},
        {"more_games.png", K::Png,
         [] { return drawIconTextButton(200, 84, Icon::Gamepad, "MORE GAMES", kPurple); }},
        {"userBanBg.png", K::Png, [] { return drawPanel(500, 420); }},
        {"okayBtn.png", K::Png, [] { return textButton(200, 90, "OKAY", kGreen); }},
        {"updateBtn.png", K::Png, [] { return textButton(220, 90, "UPDATE", kBlue); }},
        {"laterBtn.png", K::Png, [] { return textButton(220, 90, "LATER", kOrange); }},
        // Lobby.
        {"hud.png", K::Png, [] { return drawTopBar(); }},
        {"hubCoinBg.png", K::Png, [] { return drawCoinPill(); }},
        {"coinImg.png", K::Png, [] { return drawCoin(52); }},
        {"profilePhotoBg.png", K::Png, [] { return drawPhotoFrame(); }},
        {"Players_box.png", K::Png, [] { return titleRibbon(400, 100, "PLAYERS"); }},
        {"playerWithFrnds.png", K::Png, [] { return titleRibbon(400, 100, "PLAY WITH FRIENDS"); }},
        {"notificationRecbutton.png", K::Png,
         [] { return drawIconTextButton(300, 96, Icon::Bell, "NOTIFICATIONS", kOrange); }},
        {"notificationNoBG.png", K::Png, [] { return drawBadge(44); }},
        {"videoBtn.png", K::Png, [] { return drawVideoButton(); }},
        {"createRoomTxt.png", K::Png,
         [] { return drawIconTextButton(400, 110, Icon::Plus, "CREATE ROOM", kOrange); }},
        {"joinRoomTxt.png", K::Png,
         [] { return drawIconTextButton(400, 110, Icon::Users, "JOIN ROOM", kBlue); }},
        {"fb_btn.png", K::Png,
         [] {
             // The same caption is used on the "playerWithFrnds.png" ribbon, so a change of
             // wording has to be made in both entries.
             return drawIconTextButton(400, 110, Icon::Facebook, "PLAY WITH FRIENDS", kFacebook);
         }},
        {"logout.png", K::Png, [] { return drawIconButton(200, Icon::Logout, kRed); }},
        {"codeBoxTxt.png", K::Png, [] { return drawFacebookBox(); }},
        {"codeBoxTxt1.png", K::Png,
         [] { return words(230, 80, "CONNECT FACEBOOK\nTO PLAY WITH FRIENDS", 24); }},
        {"FB_button.png", K::Png,
         [] { return drawIconTextButton(180, 80, Icon::Facebook, "LOGIN", kFacebook); }},
        {"selectRoomTitle.png", K::Png, [] { return titleRibbon(400, 100, "SELECT ROOM"); }},
        {"roomPlayBtn.png", K::Png, [] { return textButton(110, 46, "PLAY", kGreen); }},
        {"joinRoomTitle.png", K::Png, [] { return titleRibbon(400, 100, "JOIN ROOM"); }},
        {"codeEnterBox.png", K::Png, [] { return drawInputBox(490, 100); }},
        {"roomCodeTxt.png", K::Png,
         [] { return words(460, 54, "ASK YOUR FRIEND FOR THE ROOM CODE", 28); }},
        {"greyDot.png", K::Png, [] { return drawColourButton(); }},
        {"greyDotBg.png", K::Png, [] { return drawColourButtonBase(); }},
        {"hud_select.png", K::Png, [] { return drawSelectGlow(); }},
        {"checkbox1.png", K::Png, [] { return drawCheckBox(true); }},
        {"checkbox2.png", K::Png, [] { return drawCheckBox(false); }},
        {"select_color_text.png", K::Png, [] { return titleRibbon(400, 100, "SELECT COLOR"); }},
        {"grayBg.png", K::Png, [] { return drawSheet(540, 640); }},
        {"dailyBonusTitle.png", K::Png, [] { return titleRibbon(400, 100, "DAILY BONUS"); }},
        {"fbBonusTitle.png", K::Png, [] { return titleRibbon(400, 100, "FACEBOOK BONUS"); }},
        {"videoBonusTitle.png", K::Png, [] { return titleRibbon(400, 100, "VIDEO BONUS"); }},
        {"coinsImg.png", K::Png, [] { return drawCoinHeap(); }},
        {"bgtBtn.png", K::Png, [] { return textButton(240, 92, "COLLECT", kGreen); }},
        {"profileLayerTitleBg.png", K::Png, [] { return drawTitleBar(); }},
        {"editBtn.png", K::Png, [] { return textButton(180, 76, "EDIT", kOrange); }},
        {"saveBtn.png", K::Png, [] { return textButton(220, 86, "SAVE", kGreen); }},
        {"button_camera.png", K::Png, [] { return drawIconButton(110, Icon::Camera, kBlue); }},
        {"button_gallery.png", K::Png, [] { return drawIconButton(110, Icon::Gallery, kPurple); }},
        {"txtPanelBg.png", K::Png, [] { return drawWell(460, 80, 22, 0.35); }},
        {"inviteTitle.png", K::Png, [] { return titleRibbon(400, 100, "INVITE FRIENDS"); }},
        {"notificationTitle.png", K::Png, [] { return titleRibbon(400, 100, "NOTIFICATIONS"); }},
        {"send_request_button.png", K::Png,
         [] { return drawIconTextButton(300, 90, Icon::Send, "SEND REQUEST", kBlue); }},
        {"inviteNewBtn.png", K::Png,
         [] { return drawIconTextButton(300, 90, Icon::Share, "INVITE NEW", kBlue); }},
        {"No.png", K::Png, [] { return drawDeclineBox(); }},
        // Sounds.
        {"bgm_ingame.mp3", K::Mp3, [] { return composeTheme(); }},
        {"sfx_btn_press.mp3", K::Mp3, [] { return makeButtonPress(); }},
        {"sfx_dice_roll.mp3", K::Mp3, [] { return makeDiceRoll(); }},
        {"sfx_player_walk.mp3", K::Mp3, [] { return makeWalkStep(); }},
        {"sfx_notification.mp3", K::Mp3, [] { return makeNotification(); }},
        {"sfx_capture.mp3", K::Mp3, [] { return makeCapture(); }},
        {"sfx_dot_home.mp3", K::Mp3, [] { return makeDotHome(); }},
        {"sfx_win.mp3", K::Mp3, [] { return makeWin(); }},
        // The font, under the name the scenes load, with its licence.
        {std::string(kFontFile), K::Font, [] { return fontFileBytes(); }},
        {std::string(kFontLicenceFile), K::Text, [] { return fontLicenceText(); }},
    };
    // The lambdas run long after this loop has ended, so they capture the seat by value; a
    // reference would dangle. The same holds for n in the loops below.
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        // The seat's colour name becomes part of a file name. spriteSheets() puts the same pieces
        // together on its own, so the prefix and the "11.png" ending must stay equal in both
        // places.
        const std::string colour = rules::colourName(seat);
        a.push_back({rules::dotPicture(seat), K::Png, [seat] { return drawDotPicture(seat); }});
        a.push_back(
            {"player_" + colour + "11.png", K::Png, [seat] { return drawLargeDotPicture(seat); }});
        // These names count from 0 because they use the seat index itself, so seat 0 gets
        // "particle0.png". The other numbered pictures start at 1 or 2.
        a.push_back(
            {numbered("particle%d.png", seat), K::Png, [seat] { return drawStepParticle(seat); }});
    }
    // Die faces, profile avatars and room tiles share this loop only because there are six of
    // each. To change the number of one, give it a loop of its own.
    for (int n = 1; n <= 6; ++n) {
        a.push_back({numbered("dice_rnd_%d.png", n), K::Png, [n] { return drawDiceFace(n); }});
        a.push_back({numbered("profile%d.png", n), K::Png, [n] { return drawProfileAvatar(n); }});
        a.push_back({numbered("room%d.png", n), K::Png, [n] { return drawRoomTile(n); }});
    }
    // The rolling frames and the player captions likewise share a loop because both run from 1 to
    // 4.
    for (int n = 1; n <= 4; ++n) {
        a.push_back(
            {numbered("diceanimation%d.png", n), K::Png, [n] { return drawDiceRolling(n); }});
        // The file name is formatted now, the caption only when the maker runs: n = 2 gives
        // "Player_txt2.png" with the words "PLAYER 2".
        a.push_back({numbered("Player_txt%d.png", n), K::Png,
                     [n] { return words(150, 46, numbered("PLAYER %d", n), 30); }});
    }
    // spriteSheets() repeats this limit of 10 for the effects sheet. Raising it here alone would
    // write the new files but leave them out of the sheet.
    for (int n = 1; n <= 10; ++n)
        a.push_back(
            {numbered("homeParticle%d.png", n), K::Png, [n] { return drawHomeCelebration(n); }});
    for (int n = 1; n <= 11; ++n)
        a.push_back({numbered("botProfile%d.png", n), K::Png, [n] { return drawBotAvatar(n); }});
    // Starts at 2, the smallest player count that has a box, so the files are numbered 2, 3 and 4.
    for (int n = 2; n <= 4; ++n)
        a.push_back({numbered("player_selection_box%d.png", n), K::Png,
                     [n] { return drawPlayerCountBox(n); }});
    // Copying a string_view into the lambda copies only a pointer and a length, so the characters
    // behind flagCodes() must live as long as the manifest. The file name is a string of its own:
    // code "in" gives "flage/in.png".
    for (std::string_view code : flagCodes())
        a.push_back(
            {"flage/" + std::string(code) + ".png", K::Png, [code] { return drawFlag(code); }});
    // Capturing the sheet by reference is sound because spriteSheets() returns a static vector
    // that is not changed after it is built, so its elements stay in place.
    for (const SheetContents& sheet : spriteSheets()) {
        // The atlas and the plist are separate assets, and each maker packs the whole sheet again.
        // Frame positions in the plist fit the atlas only if both runs yield the same frames in
        // the same order and sizes, so frame makers and packing must give repeatable results. The
        // lambda returns a Canvas by value, so the atlas is moved out before the temporary
        // PackedSheet is destroyed.
        a.push_back({std::string(sheet.picture), K::Png,
                     [&sheet] { return std::move(buildSheet(sheet).atlas); }});
        a.push_back(
            {std::string(sheet.plist), K::Plist, [&sheet] { return buildSheet(sheet).plist; }});
    }
    return a;
}

}  // namespace

// buildManifest() calls this while the manifest's static is still being initialised, so nothing in
// here may call manifest() or findAsset(). That is why frames are listed by name only and looked
// up later.
const std::vector<SheetContents>& spriteSheets() {
    static const std::vector<SheetContents> sheets = [] {
        // The picture and plist names are views of string literals, which last for the whole run,
        // so copying the struct leaves them valid.
        SheetContents dice{"spriteSheet.png", "spriteSheet.plist", {}};
        // These names have to match the manifest entries character for character, since
        // buildSheet() finds the frames by them.
        for (int n = 1; n <= 6; ++n) dice.frames.push_back(numbered("dice_rnd_%d.png", n));
        for (int n = 1; n <= 4; ++n) dice.frames.push_back(numbered("diceanimation%d.png", n));
        // Adds two frames for each seat. With four seats the sheet holds 6 faces, 4 rolling
        // frames, 8 dot pictures and 2 single pictures, 20 in all.
        for (int seat = 0; seat < rules::kSeats; ++seat) {
            dice.frames.push_back(rules::dotPicture(seat));
            dice.frames.push_back(std::string("player_") + rules::colourName(seat) + "11.png");
        }
        dice.frames.push_back("whiteDot.png");
        dice.frames.push_back("handImg.png");
        SheetContents effects{"spriteSheet1.png", "spriteSheet1.plist", {}};
        // Counts from 0, like the manifest's particle entries. With four seats the effects sheet
        // comes to 4 + 10 + 2 = 16 frames.
        for (int seat = 0; seat < rules::kSeats; ++seat)
            effects.frames.push_back(numbered("particle%d.png", seat));
        for (int n = 1; n <= 10; ++n) effects.frames.push_back(numbered("homeParticle%d.png", n));
        effects.frames.push_back("single_coin.png");
        effects.frames.push_back("loadingDot.png");
        // The braces build the vector from copies of both sheets, so it does not depend on these
        // locals after the return.
        return std::vector<SheetContents>{dice, effects};
    }();
    return sheets;
}

// The static is filled on the first call, and C++ makes other threads wait until that is done. The
// vector is const afterwards, so references and pointers to its assets hold until the program's
// statics are destroyed.
const std::vector<Asset>& manifest() {
    static const std::vector<Asset> assets = buildManifest();
    return assets;
}

// Compares the full name, case and folder included, so a flag is found as "flage/in.png" and not
// as "in.png". The search runs from the front, so if two entries shared a name the earlier one
// would be returned.
const Asset* findAsset(std::string_view name) {
    for (const Asset& asset : manifest())
        if (asset.name == name) return &asset;
    // Callers must test for null before using the result, as buildSheet() does.
    return nullptr;
}

}  // namespace artgen
