#pragma once

#include <optional>
#include <string>

#include "server/transport/HttpRoutes.h"

namespace server {

// GET /play/ and the files beside it: the browser game (scripts/web-build's folder), from the
// same origin as /socket.io/ so the page needs no other address. Only plain file names of that
// one folder are served, never a path out of it. The page and its parts are revalidated on
// every load so that a rebuilt game never mixes old and new parts.
class PlayRoutes : public HttpRoutes {
  public:
    // An empty folder serves nothing: every /play/ request is answered 404. `clientConf` is
    // served as client.conf where the folder holds none, so that an installed, read-only game
    // speaks with this server's own keys.
    explicit PlayRoutes(std::string folder, std::string clientConf = {})
        : folder_(std::move(folder)), clientConf_(std::move(clientConf)) {}
    std::optional<HttpAnswer> answer(const HttpAsk& ask) override;

    // Where an install put the browser game beside the server (<prefix>/share/quadrazo/play
    // for <prefix>/bin/quadrazo-server); empty when there is none.
    static std::string installedFolder(const std::string& executablePath);
    // The running program's own path; empty where the system does not say.
    static std::string runningProgram();

    // The content type of a served file, from its name.
    static std::string contentTypeOf(const std::string& name);

  private:
    std::string folder_;
    std::string clientConf_;
};

}  // namespace server
