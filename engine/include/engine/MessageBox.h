// MessageBox: the system message box. The host decides how it looks: the desktop shell
// installs a handler (a dialog or a log line); without one the message is logged.
// Tests install a handler to capture what the game shows.
#pragma once

#include <functional>
#include <string>

namespace eng {

using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;

void MessageBox(const char* message, const char* title);

// Replaces the handler; returns the previous one. An empty handler restores logging.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace eng
