// One HTTP request's description; the client performs it.
#include "engine/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    return createAutoreleased<HttpRequest>();
}

std::string HttpRequest::getUrlForLog() const {
    const std::string& full = logUrl_.empty() ? url_ : logUrl_;
    std::string url = full.substr(0, full.find_first_of("?#"));
    // "scheme://user:password@host/..." -> "scheme://host/..."
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t hostEnd = url.find('/', start);
    size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at != std::string::npos && at >= start) url.erase(start, at + 1 - start);
    return url;
}

}  // namespace eng
