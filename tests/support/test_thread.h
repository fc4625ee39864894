// Runs test code on a thread of its own that has a framework context.
#pragma once

#include <functional>

// Runs `body` on a new thread made a framework thread, and waits for it.
void RunOnFrameworkThread(const std::function<void()> &body);
