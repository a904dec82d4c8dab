// The system message box, routed to whatever the host installed; logged when nobody did, so
// the text is never lost.
#include "engine/MessageBox.h"

#include <mutex>

#include "engine/Log.h"

namespace eng {

namespace {
std::mutex gMutex;
MessageBoxHandler gHandler;
}  // namespace

void MessageBox(const char* message, const char* title) {
    const std::string msg = message ? message : "";
    const std::string ttl = title ? title : "";
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        handler = gHandler;
    }
    if (handler)
        handler(msg, ttl);
    else
        ENG_LOG("MessageBox [%s]: %s", ttl.c_str(), msg.c_str());
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(gMutex);
    std::swap(gHandler, handler);
    return handler;
}

}  // namespace eng
