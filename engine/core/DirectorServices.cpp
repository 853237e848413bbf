// The services the director makes on first use, kept apart from the frame loop.
#include "engine/action/ActionManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/files/ContentLocation.h"
#include "engine/files/Files.h"
#include "engine/input/InputDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/net/SocketIO.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

// Here, where every service's type is complete.
Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      input_(std::make_unique<InputDispatcher>(*this)) {
    log::captureSdlMessages();
}

Director::~Director() = default;

Files& Director::files() {
    if (!files_) {
        files_ = std::make_unique<Files>();
        // Found from where the program is, so an installed game and a build tree both work.
        for (const std::string& folder : contentFolders(runningExecutablePath()))
            files_->addContentRoot(folder);
    }
    return *files_;
}

TextureCache& Director::textures() {
    if (!textures_) textures_ = std::make_unique<TextureCache>(files());
    return *textures_;
}

SpriteFrameCache& Director::spriteFrames() {
    if (!spriteFrames_) spriteFrames_ = std::make_unique<SpriteFrameCache>(textures(), files());
    return *spriteFrames_;
}

TextRenderer& Director::fonts() {
    if (!fonts_) fonts_ = std::make_unique<TextRenderer>(files());
    return *fonts_;
}

Audio& Director::audio() {
    if (!audio_) audio_ = std::make_unique<Audio>(files(), opensAudioDevice_);
    return *audio_;
}

SettingsStore& Director::settings() {
    std::string folder = files().writablePath();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    const std::string path = folder + settingsFileName_;
    // The store follows the writable folder, so a run (or a test) that moves it reads its own.
    if (!settings_ || settings_->databasePath() != path)
        settings_ = std::make_unique<SettingsStore>(path);
    return *settings_;
}

Device& Director::device() {
    if (!device_) device_ = std::make_unique<Device>();
    return *device_;
}

HttpClient& Director::http() {
    if (!http_) http_ = std::make_unique<HttpClient>();
    return *http_;
}

SocketIO& Director::socketIO() {
    if (!socketIO_) socketIO_ = std::make_unique<SocketIO>();
    return *socketIO_;
}

void Director::pollServices() {
    // Made on first use only: a run that never asks for HTTP opens no curl handle.
    if (http_) http_->poll();
    if (socketIO_) socketIO_->poll();
    if (device_) device_->poll();
}

void Director::cancelRequestsOf(const void* owner) {
    if (http_) http_->cancel(owner);
}

}  // namespace engine
