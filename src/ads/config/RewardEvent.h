#pragma once
// The completed-video event with the usual (sender, arguments) handlers.
#include "platform/core/signal.h"

struct AdEventArgs {};

using RewardEvent = hs::Signal<const void*, const AdEventArgs*>;
