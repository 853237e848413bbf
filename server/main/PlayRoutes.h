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
    // An empty folder serves nothing: every /play/ request is answered 404.
    explicit PlayRoutes(std::string folder) : folder_(std::move(folder)) {}
    std::optional<HttpAnswer> answer(const HttpAsk& ask) override;

    // The content type of a served file, from its name.
    static std::string contentTypeOf(const std::string& name);

  private:
    std::string folder_;
};

}  // namespace server
