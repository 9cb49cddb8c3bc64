// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string_view>

namespace core {

// Whether the message bus at `address` (as DBUS_SESSION_BUS_ADDRESS gives it) accepts a client
// and then does not answer its first words within `timeout`, as a wedged session's bus does.
// The bus library waits for that answer without end, and every program that uses the bus with
// it. A bus that answers, refuses or is not there fails or works at once, so is not wedged; so is
// an address of a kind this does not check (anything but a local socket).
bool busWedged(std::string_view address, std::chrono::milliseconds timeout);

} // namespace core
