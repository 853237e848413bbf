/*
 * Seals outgoing requests and opens incoming text with the one key from the client configuration.
 * An outgoing request is wrapped with its event code, enciphered, and handed to the socket client
 * as "req". The key is looked up on each use rather than cached.
 */
#include <SDL_log.h>

#include "app/GameController.h"
#include "engine/net/SocketIOClient.h"
#include "online/SEngineIO.h"
#include "protocol/Envelope.h"

const std::string& SEngineIO::cipherKey() const {
    return GameController::getInstance()->clientConfig.cipherKey;
}

void SEngineIO::emit(const std::string& eventCode, const std::string& dataJson) {
    // The sign-up is what makes the connection usable, so it alone goes out before state 2.
    if (connectionState_ != 2 && eventCode != "SIGNUP") return;
    if (!client_) return;
    const std::string sealed = encryptClientString(protocol::makeEnvelope(eventCode, dataJson));
    // An empty result means sealing failed, so the request is logged and dropped, not queued.
    if (sealed.empty()) {
        SDL_Log("SEngineIO::emit no valid cipher key, %s not sent", eventCode.c_str());
        return;
    }
    client_->emit("req", sealed);
}

std::string SEngineIO::encryptClientString(const std::string& text) const {
    return protocol::sealEnvelope(text, cipherKey());
}

std::string SEngineIO::decryptServerString(const std::string& text) const {
    return protocol::openEnvelope(text, cipherKey()).value_or(std::string{});
}
