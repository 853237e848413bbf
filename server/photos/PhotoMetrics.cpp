/*
 * Turns a snapshot of the photo counters into metrics text; stored and refused uploads share one
 * metric name and one TYPE line, told apart by the result label.
 */
#include "server/photos/PhotoMetrics.h"

namespace server {

std::string photoMetrics(const PhotoCounters& c) {
    std::string out;
    out += "# TYPE quadrazo_photo_downloads_total counter\n";
    out += "quadrazo_photo_downloads_total " + std::to_string(c.downloads) + "\n";
    out += "# TYPE quadrazo_photo_uploads_total counter\n";
    out +=
        "quadrazo_photo_uploads_total{result=\"stored\"} " + std::to_string(c.uploadsStored) + "\n";
    out += "quadrazo_photo_uploads_total{result=\"refused\"} " + std::to_string(c.uploadsRefused) +
           "\n";
    return out;
}

}  // namespace server
