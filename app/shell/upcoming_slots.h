#pragma once
// The placeholders of the main navigation: every slot of the screen catalogue
// shows one with its row's title (and the skeleton already drawn for it)
// until its feature registers the screen over it. The unused slot holds an
// empty view.

namespace shell {

void registerUpcomingSlots();

}  // namespace shell
